// The game threads' work. Here: one pass of the maintenance thread's game
// loop over a view of 200 objects,
// the right arrow held towards an occupied cell (so that every pass tests
// the keys and the cell, and sends nothing), its pauses returning at once on
// a clock they move on. Prints "maintenance pass: <us> us CPU" and
// "maintenance_pass_fraction=<f>", the share of the pass's 20 ms the work
// takes (the goal: below 0.005). The drawing thread's frame: GameFrameBench.cpp.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/LoadAverage.h"
#include "bench/TimingReporter.h"
#include "bench/client/GameFrameBench.h"
#include "client/loop/MaintenanceThread.h"
#include "client/state/GameLoopState.h"
#include "core/StatusIcons.h"
#include "input/InputDevice.h"
#include "platform/input/InputTypes.h"
#include "platform/input/headless/HeadlessInput.h"
#include "platform/threads/Thread.h"
#include "tests/support/InstantClock.h"
#include "world/HitGrid.h"
#include "world/ObjectCatalogue.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace {

constexpr int16_t kPlayerX = 1000;
constexpr int16_t kPlayerY = 1200;
constexpr int kObjects = 200;

// The loop with its pauses on the clock in force, which returns at once.
class InstantLoop : public MaintenanceLoop {
 public:
  using MaintenanceLoop::MaintenanceLoop;

 protected:
  void Pause(uint32_t ms) override { platform::SleepMs(ms); }
};

struct Scene {
  Scene() {
    ThePlayer.id = 7;
    ThePlayer.x = kPlayerX;
    ThePlayer.y = kPlayerY;
    VisualObjectList& list = TheVisualObjectList;
    list.SetViewSize(20, 30);
    list.SetKeepRange(15, 20);
    uint16_t type = 1;
    for (int i = 0; i < kObjects; ++i) {
      while (ObjectCatalogue::IsDoor(type) || ObjectCatalogue::IsTransientType(type)) ++type;
      list.AddObject(1000 + i, type, kPlayerX - 9 + i % 19, kPlayerY - 14 + i / 19 * 3, 0, 0, 0,
                     80);
      type = static_cast<uint16_t>(type % 300 + 1);
    }
    WorldReadyFlag = 1;
    TheGameFlow().step.SetMayMoveFlag(1);
    OccupiedGrid.Set(11, 15, 1);
    TheKeyboardDevice.CreateDirectInput();
    TheKeyboardDevice.CreateDevice(platform::InputGuid::SysKeyboard);
    platform::HeadlessInput::Instance().SetKey(platform::dik::kRight, true);
  }
  ~Scene() {
    platform::HeadlessInput::Instance().Reset();
    TheVisualObjectList.ReleaseAll();
    ClearHitGrids();
  }
  testing_support::InstantClock clock;
};

void BM_MaintenancePass(benchmark::State& state) {
  // The frame's benchmarks fill the same object list.
  EndGameFrameScene();
  Scene scene;
  InstantLoop loop(TheGameLoopState);
  for (auto _ : state) loop.Pass();
  benchmark::DoNotOptimize(TheGameFlow().step.MayMoveFlag());
}

BENCHMARK(BM_MaintenancePass);

}  // namespace

int main(int argc, char** argv) {
  PrintLoadAverage("bench_client");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double us = reporter.CpuTime("BM_MaintenancePass") / 1000.0;
  if (us > 0) {
    std::printf("\nmaintenance pass: %.3f us CPU\n", us);
    std::printf("maintenance_pass_fraction=%.6f\n", us / (MaintenanceLoop::kPassMs * 1000.0));
  }
  PrintGameFrameSummary(reporter);
  EndGameFrameScene();
  benchmark::Shutdown();
  return 0;
}
