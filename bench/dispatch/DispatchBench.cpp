// The dispatcher's frame around a case: a server packet 16 of 100 objects in
// view through DispatchPacket, whose case reads the record and adds each
// object to the world list, against the same ReadPacket and 100 AddObject
// calls made directly. Each pass ends with the list emptied again, on both
// sides. The frame adds the keep-alive stamp, the count and two reads of the
// thread's CPU time; prints "ratio dispatch/direct: R" (the goal: at most 1.2).
#include <benchmark/benchmark.h>

#include "bench/LoadAverage.h"
#include "bench/TimingReporter.h"
#include "client/cases/PacketDispatcher.h"
#include "client/cases/PacketTypeStats.h"
#include "net/GamePackets.h"
#include "net/PacketCodec.h"
#include "world/ObjectCatalogue.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace {

constexpr int16_t kPlayerX = 1000;
constexpr int16_t kPlayerY = 1200;
constexpr int kObjects = 100;

VisualObjectList* g_list = nullptr;

void AddObjects(const game_packets::ObjectsInView& view) {
  for (const ObjectRecord& r : view.objects) {
    if (static_cast<int32_t>(r.id) == ThePlayer.id) continue;
    g_list->AddObject(r);
  }
}

CaseEnd ObjectsInViewCase(MVNPacket& packet) {
  AddObjects(ReadPacket<game_packets::ObjectsInView>(packet));
  return CaseEnd::Timed;
}

// Items of the catalogue (no drawing to load) spread over the view.
MVNPacket ObjectsInViewPacket() {
  game_packets::ObjectsInView view;
  uint16_t type = 1;
  for (int i = 0; i < kObjects; ++i) {
    while (ObjectCatalogue::IsDoor(type) || ObjectCatalogue::IsTransientType(type)) ++type;
    view.objects.push_back({static_cast<uint16_t>(kPlayerX - 9 + i % 19),
                            static_cast<uint16_t>(kPlayerY - 14 + i / 19 * 5), type, 0,
                            static_cast<uint32_t>(100 + i), 0, 0, 80});
    type = static_cast<uint16_t>(type % 300 + 1);
  }
  return BuildPacket(view);
}

struct Scene {
  Scene() {
    ThePlayer.id = 7;
    ThePlayer.x = kPlayerX;
    ThePlayer.y = kPlayerY;
    list.SetViewSize(20, 30);
    list.SetKeepRange(15, 20);
    g_list = &list;
  }
  ~Scene() {
    list.ReleaseAll();
    g_list = nullptr;
  }
  VisualObjectList list;
  MVNPacket packet = ObjectsInViewPacket();
};

void BM_Dispatch(benchmark::State& state) {
  Scene scene;
  PacketCaseTable cases = GamePacketCases();
  cases.Set(game_packets::ObjectsInView::kType, &ObjectsInViewCase);
  for (auto _ : state) {
    scene.packet.Seek(0, 0);
    DispatchPacket(scene.packet, cases);
    scene.list.RemoveAll();
  }
  benchmark::DoNotOptimize(PacketTypeStats.PacketCount(16));
}

void BM_Direct(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    AddObjects(ReadPacket<game_packets::ObjectsInView>(scene.packet));
    scene.list.RemoveAll();
  }
}

BENCHMARK(BM_Dispatch);
BENCHMARK(BM_Direct);

}  // namespace

int main(int argc, char** argv) {
  PrintLoadAverage("bench_dispatch");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios({{"dispatch/direct", "BM_Dispatch", "BM_Direct"}});
  benchmark::Shutdown();
  return 0;
}
