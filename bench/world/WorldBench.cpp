// The world's draw pass over the crowded view of the demo folder
// (bench/CrowdedView.h), the tile map answering that nothing stands in front
// of the objects. In one run:
// - DrawObjects on the back surface, with its texts and without a font;
// - PruneAndSortObjects alone, the order every pass starts with;
// - the wooden floor the frame shows under them, tile by tile;
// - a memcpy of one 640 x 480 frame.
// Prints each in ms per pass, as a fraction of the draw timer's 62 ms and
// against the memcpy, then budget_fraction=F (the full pass) and
// memcpy_ratio=R (the pass without texts).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/CrowdedView.h"
#include "bench/DemoScene.h"
#include "bench/LoadAverage.h"
#include "bench/Require.h"
#include "bench/TimingReporter.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/SpritePack.h"
#include "graphics/text/TextFont.h"
#include "platform/time/Clock.h"
#include "tools/DemoArt.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace {

constexpr int16_t kPlayerX = 1000;
constexpr int16_t kPlayerY = 1200;
constexpr size_t kScreenBytes = 640 * 480;
constexpr double kFrameBudgetMs = 62;

// Nothing of the tiles stands in front of any object.
class OpenTileMap : public WorldTileMap {
 public:
  void DrawOverlap(int32_t, int32_t, int32_t, int32_t, Sprite&, int32_t,
                   FrameInfo& frame) override {
    frame.result = 0;
  }
  int32_t GetObjectOffset(int32_t, int32_t, int8_t&) override { return 0; }
  void RestoreFlag() override {}
  void SaveFlag() override {}
  bool Fading() override { return false; }
  void PendingScrollShift(int32_t& x, int32_t& y) override { x = y = 0; }
};

struct Scene {
  Scene() {
    Require(tools::WriteDemoSpritePacks(), "the demo's sprite packs");
    TheSpritePack.Reset();
    font.Create();
    floor.Load("Floor: Wooden 1");

    ThePlayer.id = 7;
    ThePlayer.x = kPlayerX;
    ThePlayer.y = kPlayerY;
    list.SetViewSize(20, 30);
    list.SetKeepRange(15, 20);
    list.LoadObjectSprites();
    list.Own.playerObject.type = 10005;
    list.SelectPlayerDrawing(0);
  }
  ~Scene() {
    list.ReleaseAll();
    floor.Release();
  }

  void Populate() { crowd.Populate(); }
  void KeepStepping() { crowd.KeepStepping(); }

  void DrawFloor() {
    static const platform::Rect kScreen{0, 0, 640, 480};
    DrawOptions options;
    options.clip = &kScreen;
    options.target = back.get();
    for (int32_t y = 0; y < 480; y += 16)
      for (int32_t x = 0; x < 640; x += 32) floor.Draw(x, y, &options);
  }

  BenchGameFolder folder;
  platform::ScopedManualClock clock{5000};
  DemoDisplay display;
  TextFont font{VellanqueFace(22)};
  SpriteHandle floor;
  OpenTileMap tiles;
  VisualObjectList list{tiles};
  platform::SurfacePtr back;
  CrowdedView crowd{list, kPlayerX, kPlayerY};
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void DrawPasses(benchmark::State& state, TextFont* font) {
  Scene& scene = TheScene();
  scene.back = BackSurface.Use();
  scene.list.worldTextFont = font;
  scene.Populate();
  scene.clock->Advance(1000);  // every name shown
  for (auto _ : state) {
    scene.list.DrawObjects(0, 0, false, scene.back.get(), true);
    state.PauseTiming();
    scene.KeepStepping();
    state.ResumeTiming();
  }
  state.counters["objects"] = scene.list.objects.Count;
}

void BM_DrawObjects(benchmark::State& state) {
  DrawPasses(state, &TheScene().font);
}

void BM_DrawObjectsWithoutTexts(benchmark::State& state) {
  DrawPasses(state, nullptr);
}

void BM_PruneAndSort(benchmark::State& state) {
  Scene& scene = TheScene();
  scene.Populate();
  for (auto _ : state) scene.list.PruneAndSortObjects();
}

void BM_Floor(benchmark::State& state) {
  Scene& scene = TheScene();
  scene.back = BackSurface.Use();
  for (auto _ : state) scene.DrawFloor();
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> from(kScreenBytes, 7), to(kScreenBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kScreenBytes);
    benchmark::ClobberMemory();
  }
}

// In ns, the unit of the summary's times.
BENCHMARK(BM_DrawObjects);
BENCHMARK(BM_DrawObjectsWithoutTexts);
BENCHMARK(BM_PruneAndSort);
BENCHMARK(BM_Floor);
BENCHMARK(BM_Memcpy);

}  // namespace

int main(int argc, char** argv) {
  PrintLoadAverage("bench_world");
  benchmark::Initialize(&argc, argv);
  TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double memcpy = reporter.CpuTime("BM_Memcpy");
  std::printf("\n%-28s %10s %10s %10s\n", "", "ms/pass", "budget", "x memcpy");
  for (const char* name : {"BM_DrawObjects", "BM_DrawObjectsWithoutTexts", "BM_PruneAndSort",
                           "BM_Floor", "BM_Memcpy"}) {
    const double ns = reporter.CpuTime(name);
    if (ns == 0) continue;
    std::printf("%-28s %10.4f %10.4f %10.1f\n", name, ns / 1e6, ns / 1e6 / kFrameBudgetMs,
                memcpy > 0 ? ns / memcpy : 0);
  }
  const double full = reporter.CpuTime("BM_DrawObjects");
  const double bare = reporter.CpuTime("BM_DrawObjectsWithoutTexts");
  if (full > 0) std::printf("\nbudget_fraction=%.4f\n", full / 1e6 / kFrameBudgetMs);
  if (bare > 0 && memcpy > 0) std::printf("memcpy_ratio=%.1f\n", bare / memcpy);
  benchmark::Shutdown();
  return 0;
}
