// The first-run build of the sound pack against libmpg123 alone: generated
// archives of about 30 MB of decoded sound (MPEG-1 stereo and MPEG-2 mono
// streams and a few plain sounds), built into a scrambled pack, and the same
// streams decoded by libmpg123 into memory. Each build is a first run: the
// marker is there and no earlier pack. Run by hand: bench_soundpack. The
// last line gives the ratio of the two fastest runs; the aim is at most 1.10.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "audio/SoundArchive.h"
#include "audio/SoundPackBuilder.h"
#include "bench/LoadAverage.h"
#include "platform/files/GameFiles.h"
#include "tools/Mpg123Reference.h"
#include "tools/SoundArchiveWriter.h"
#include "tools/SoundSynth.h"

namespace {

constexpr int kRuns = 20;

struct Archives {
  std::string folder;
  std::vector<std::vector<uint8_t>> streams;
  uint64_t decodedBytes = 0;
};

// Written once: 5 x 30 s of stereo music, 4 x 20 s of mono speech-rate
// sound and a few plain effects.
const Archives& TheArchives() {
  static const Archives archives = [] {
    Archives a;
    std::string folder = (std::filesystem::temp_directory_path() / "mrv-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    a.folder = folder;
    platform::SetGameFolder(folder);
    std::vector<tools::ArchiveSound> sounds;
    for (int i = 0; i < 5; ++i) {
      const tools::PcmShape shape{44100, 16, 2};
      sounds.push_back(tools::Mp3Sound("Music " + std::to_string(i), shape,
                                       tools::GenerateSweep(shape, 110 + 40 * i, 440, 30000, 0.3)));
    }
    for (int i = 0; i < 4; ++i) {
      const tools::PcmShape shape{22050, 16, 1};
      sounds.push_back(tools::Mp3Sound("Voice " + std::to_string(i), shape,
                                       tools::GenerateSweep(shape, 200, 900 - 50 * i, 20000), 32));
    }
    for (int i = 0; i < 8; ++i) {
      const tools::PcmShape shape{22050, 16, 1};
      sounds.push_back(tools::PlainSound("Effect " + std::to_string(i), shape,
                                         tools::GenerateNoise(shape, i, 400)));
    }
    if (!tools::WriteSoundArchives(sounds)) std::abort();
    for (const tools::ArchiveSound& s : sounds) {
      if (s.type != SoundArchiveEntry::kTypeMp3) continue;
      a.streams.push_back(s.data);
      a.decodedBytes += tools::DecodeWithMpg123(s.data).size();
    }
    return a;
  }();
  return archives;
}

// The fastest run of each and the processor time it took (all threads).
struct Best {
  double seconds = std::numeric_limits<double>::max();
  double cpuSeconds = 0;
  void Take(double wall, double cpu) {
    if (wall >= seconds) return;
    seconds = wall;
    cpuSeconds = cpu;
  }
};
Best g_build;
Best g_mpg123;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_BuildSoundPack(benchmark::State& state) {
  const Archives& archives = TheArchives();
  SoundPackBuildOptions options;
  options.freeBytes = [] { return uint64_t{1} << 40; };
  for (auto _ : state) {
    if (!platform::WriteGameFile(SoundArchive::kMarkerPath, "")) std::abort();
    platform::DeleteGameFile(kBuiltSoundPackPath);
    const double cpu = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (BuildSoundPack(0, options) != 1) state.SkipWithError("the build failed");
    const double took = Seconds(start);
    state.SetIterationTime(took);
    g_build.Take(took, CpuSeconds() - cpu);
  }
  state.counters["decoded_MB"] = static_cast<double>(archives.decodedBytes) / 1e6;
  state.counters["pack_MB"] =
      static_cast<double>(platform::GameFileSize(kBuiltSoundPackPath).value_or(0)) / 1e6;
}

void BM_Mpg123Alone(benchmark::State& state) {
  const Archives& archives = TheArchives();
  for (auto _ : state) {
    const double cpu = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    uint64_t bytes = 0;
    for (const std::vector<uint8_t>& stream : archives.streams)
      bytes += tools::DecodeWithMpg123(stream).size();
    benchmark::DoNotOptimize(bytes);
    const double took = Seconds(start);
    state.SetIterationTime(took);
    g_mpg123.Take(took, CpuSeconds() - cpu);
  }
  state.counters["decoded_MB"] = static_cast<double>(archives.decodedBytes) / 1e6;
}

BENCHMARK(BM_BuildSoundPack)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mpg123Alone)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  PrintLoadAverage("bench_soundpack");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!TheArchives().folder.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(TheArchives().folder, ec);
  }
  std::printf("fastest of %d, %.1f MB decoded:\n", kRuns,
              static_cast<double>(TheArchives().decodedBytes) / 1e6);
  std::printf("build  %.3f s (processor %.3f s)\n", g_build.seconds, g_build.cpuSeconds);
  std::printf("mpg123 %.3f s (processor %.3f s)\n", g_mpg123.seconds, g_mpg123.cpuSeconds);
  std::printf("ratio build/mpg123 %.2f\n", g_build.seconds / g_mpg123.seconds);
  return 0;
}
