// The tile map on the demo surface, each measure beside a plain reference
// in one run:
// - the area reload (the blocks read and decoded, the tile list's loaders
//   run with the graphics already loaded, the pause on a clock whose sleeps
//   return at once) against a plain pread of the same bytes of the same files;
// - a frame (Render with the ring rebuilt from four quadrants, bars and
//   labels, then the flip of the headless display) against a memcpy of a
//   640 x 480 screen;
// - a one-tile step (its strips and the quadrant copy) against the full
//   redraw of both passes, with the ring pixels each one draws.
// Prints the times and their ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/DemoScene.h"
#include "bench/LoadAverage.h"
#include "bench/Require.h"
#include "core/LittleEndian.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/SpritePack.h"
#include "graphics/text/TextFont.h"
#include "platform/files/GameFiles.h"
#include "tests/support/InstantClock.h"
#include "tilemap/TileSet.h"
#include "tools/DemoArt.h"
#include "tools/DemoWorld.h"

namespace {

// Two places of the surface far enough apart that every load reads new blocks.
constexpr tools::DemoStart kPlaces[2] = {{1590, 1606}, {1330, 1700}};
constexpr tools::DemoStart kStart = tools::kDemoStarts[0];
constexpr size_t kScreenBytes = 640 * 480;
// An index no demo sprite draws: what a draw leaves of it is what it drew.
constexpr uint8_t kUnusedIndex = 254;

// The player of the frames: every bar partly filled.
class BenchWorld : public TileSetWorld {
 public:
  TileSetPlayerBars PlayerBars() const override { return {60, 100, 30, 80, 1500, 1000, 3000}; }
};

struct Scene {
  Scene() {
    Require(tools::WriteDemoSpritePacks() && tools::WriteDemoWorlds(), "the demo's files");
    tools::ConfigureAsStartUp(tiles);
    tiles.AttachWorld(&world);
    tiles.Create();
    large.Create();
    small.Create();
    tiles.SetFrameArt(&large, &small, nullptr);
    TeleportToStart();
    map = *platform::ResolveGamePath("Game Files\\WorldMap.Map");
    list = *platform::ResolveGamePath("Game Files\\Map1.Dat");
  }
  void TeleportToStart() {
    world.SetPlayerPosition(kStart.x, kStart.y);
    tiles.Teleport(kStart.x, kStart.y, 0, 0);
    tiles.SwapViewSurfaces();
  }

  // What a load of the area around a place reads: the block table, then up
  // to four blocks of 32768 bytes at their positions, then the tile list.
  size_t PlainRead(const tools::DemoStart& place, std::vector<uint8_t>& buffer) {
    size_t bytes = 0;
    const int fd = open(map.c_str(), O_RDONLY);
    uint8_t table[TileSet::kBlockTableBytes];
    bytes += static_cast<size_t>(pread(fd, table, sizeof table, 0));
    // Origins aligned to the blocks as the load aligns them: two by two.
    const int32_t bx = (place.x - 64) / 128, by = (place.y - 64) / 128;
    for (int32_t k = 0; k < 4; ++k) {
      const uint32_t offset = ReadLe32(&table[4 * ((by + k / 2) * 24 + bx + k % 2)]);
      bytes += static_cast<size_t>(pread(fd, buffer.data(), TileSet::kBlockStreamBytes, offset));
    }
    close(fd);
    const int lfd = open(list.c_str(), O_RDONLY);
    bytes += static_cast<size_t>(pread(lfd, buffer.data(), buffer.size(), 0));
    close(lfd);
    return bytes;
  }

  // A step back and forth along a row: never near the area's edge.
  void Step(int k) {
    const int32_t dx = k % 2 == 0 ? 1 : -1;
    tiles.Move(world.PlayerX() + dx, world.PlayerY());
  }

  // The ring pixels a drawing changes, on a ring of the unused index.
  int64_t RingPixelsDrawnBy(const std::function<void()>& draw) {
    tiles.Surfaces.WorldSurface->ColorFill(nullptr, kUnusedIndex);
    draw();
    int64_t drawn = 0;
    for (uint8_t px : tiles.Surfaces.WorldSurface->CopyPixels()) drawn += px != kUnusedIndex;
    return drawn;
  }

  BenchGameFolder folder;
  DemoDisplay display;
  BenchWorld world;
  TileSet tiles;
  TextFont large{VellanqueFace(32)};
  TextFont small{VellanqueFace(14)};
  std::string map;
  std::string list;
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_AreaReload(benchmark::State& state) {
  Scene& scene = TheScene();
  testing_support::InstantClock clock;
  int k = 0;
  for (auto _ : state) {
    const tools::DemoStart place = kPlaces[k++ % 2];
    scene.tiles.LoadArea(place.x - 128, place.y - 128, 0);
    benchmark::DoNotOptimize(scene.tiles.Region.xPos);
  }
  scene.TeleportToStart();
}

void BM_PlainRead(benchmark::State& state) {
  Scene& scene = TheScene();
  std::vector<uint8_t> buffer(1 << 20);
  int k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.PlainRead(kPlaces[k++ % 2], buffer));
    benchmark::ClobberMemory();
  }
}

void BM_Frame(benchmark::State& state) {
  Scene& scene = TheScene();
  TileSet& tiles = scene.tiles;
  testing_support::InstantClock clock;
  // A diagonal step leaves the ring at (32, 16): four quadrants to copy.
  tiles.Move(scene.world.PlayerX() + 1, scene.world.PlayerY() + 1);
  tiles.SwapViewSurfaces();
  while (tiles.Scroll.FramesLeft > 0) tiles.Render(0);
  tiles.Fade.FadeLevel = 100;
  for (auto _ : state) {
    tiles.SetRedrawFlag();
    tiles.Render(0);
    PrimarySurface.Use()->Flip(platform::DDFLIP_WAIT);
    clock.Advance(16);
  }
  scene.TeleportToStart();
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> from(kScreenBytes, 7), to(kScreenBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kScreenBytes);
    benchmark::ClobberMemory();
  }
}

void BM_Step(benchmark::State& state) {
  Scene& scene = TheScene();
  int k = 0;
  for (auto _ : state) {
    scene.Step(k++);
    state.PauseTiming();
    scene.tiles.SwapViewSurfaces();
    state.ResumeTiming();
  }
  scene.TeleportToStart();
}

void BM_Rebuild(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) scene.tiles.RebuildView();
}

BENCHMARK(BM_AreaReload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMicrosecond);

// Keeps the real time of each run, in seconds, for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      seconds_[run.run_name.function_name] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Summary(Scene& scene) const {
    if (Has("BM_AreaReload") && Has("BM_PlainRead"))
      std::printf("area reload: %.3f ms, plain read: %.3f ms, ratio %.1f\n",
                  1e3 * At("BM_AreaReload"), 1e3 * At("BM_PlainRead"),
                  At("BM_AreaReload") / At("BM_PlainRead"));
    if (Has("BM_Frame") && Has("BM_Memcpy"))
      std::printf("frame: %.0f ns, memcpy: %.0f ns, ratio %.1f\n", 1e9 * At("BM_Frame"),
                  1e9 * At("BM_Memcpy"), At("BM_Frame") / At("BM_Memcpy"));
    if (Has("BM_Step") && Has("BM_Rebuild")) {
      std::printf("scroll step: %.1f us, full redraw: %.1f us, ratio %.3f\n", 1e6 * At("BM_Step"),
                  1e6 * At("BM_Rebuild"), At("BM_Step") / At("BM_Rebuild"));
      const int64_t step = scene.RingPixelsDrawnBy([&] { scene.Step(0); });
      scene.tiles.SwapViewSurfaces();
      const int64_t rebuild = scene.RingPixelsDrawnBy([&] { scene.tiles.RebuildView(); });
      std::printf("scroll step: %lld px, full redraw: %lld px, ratio %.3f\n",
                  static_cast<long long>(step), static_cast<long long>(rebuild),
                  static_cast<double>(step) / static_cast<double>(rebuild));
    }
  }

 private:
  bool Has(const std::string& name) const { return seconds_.count(name) != 0; }
  double At(const std::string& name) const { return seconds_.at(name); }
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  PrintLoadAverage("bench_tilemap");
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Summary(TheScene());
  benchmark::Shutdown();
  return 0;
}
