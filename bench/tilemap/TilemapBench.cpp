// The tile map's area reload (the blocks read and decoded, the tile list's
// loaders run with the graphics already loaded, the pause on a clock whose
// sleeps return at once) against a plain pread of the same bytes of the same
// files. Prints both times and their ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/LittleEndian.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/SpritePack.h"
#include "platform/files/GameFiles.h"
#include "tests/support/InstantClock.h"
#include "tilemap/TileSet.h"
#include "tools/DemoArt.h"
#include "tools/DemoWorld.h"

namespace {

// Two places of the surface far enough apart that every load reads new blocks.
constexpr tools::DemoStart kPlaces[2] = {{1590, 1606}, {1330, 1700}};

struct Scene {
  Scene() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mrv-bench-XXXXXX").string();
    folder = mkdtemp(pattern.data()) ? pattern : std::string();
    platform::SetGameFolder(folder);
    tools::WriteDemoSpritePacks();
    tools::WriteDemoWorlds();
    TheDisplay = &display;
    display.Create(nullptr);
    tools::ConfigureAsStartUp(tiles);
    tiles.Create();
    tiles.Teleport(kPlaces[0].x, kPlaces[0].y, 0, 0);
    map = *platform::ResolveGamePath("Game Files\\WorldMap.Map");
    list = *platform::ResolveGamePath("Game Files\\Map1.Dat");
  }
  ~Scene() {
    display.Release();
    TheDisplay = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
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

  std::string folder;
  DirectDrawDisplay display;
  TileSet tiles;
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
    benchmark::DoNotOptimize(scene.tiles.xPos);
  }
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

BENCHMARK(BM_AreaReload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

// Keeps the real time of each run for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      ms_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Summary() const {
    const auto reload = ms_.find("BM_AreaReload"), plain = ms_.find("BM_PlainRead");
    if (reload != ms_.end() && plain != ms_.end())
      std::printf("area reload: %.3f ms, plain read: %.3f ms, ratio %.1f\n", reload->second,
                  plain->second, reload->second / plain->second);
  }

 private:
  std::map<std::string, double> ms_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.Summary();
  benchmark::Shutdown();
  return 0;
}
