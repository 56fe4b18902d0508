// Reading the demo packs through the pack reader against their floor, in
// one run:
// - every byte of the seven sprite packs and the sound pack, in reads of
//   kReadSize, through MemMapFile against the fastest plain form of the
//   same work: pread into one buffer in reads of 32 KiB or more and a XOR
//   the compiler vectorises, with the same keys. Ours opened, read and
//   closed each time (every page mapped afresh), and again through readers
//   kept open;
// - index, load and draw of every shared sprite through the sprite pack
//   against pread plus XOR of the bytes that reads (the packs' headers and
//   directories, each sprite's header and pixels).
// Prints the times and ratios (ours / floor) and a line "ratio NAME: R" for
// each.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "bench/LoadAverage.h"
#include "bench/Require.h"
#include "bench/TimingReporter.h"
#include "core/LittleEndian.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/DrawOptions.h"
#include "graphics/SpriteHandle.h"
#include "graphics/SpriteHeader.h"
#include "graphics/SpritePack.h"
#include "graphics/packs/MemMapFile.h"
#include "graphics/packs/SoundPack.h"
#include "graphics/packs/SpritePackDirectory.h"
#include "platform/files/GameFiles.h"
#include "platform/video/VideoDevice.h"
#include "tools/DemoArt.h"
#include "tools/DemoSounds.h"

namespace {

constexpr uint32_t kReadSize = 32768;

// One read of the floor: a byte range of one pack file.
struct Range {
  size_t file;  // into Scene::files
  uint32_t offset;
  uint32_t length;
};

struct SpriteEntry {
  std::string name;
  uint32_t index;  // in the merged directory
};

struct Scene {
  Scene() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mrv-bench-XXXXXX").string();
    folder = mkdtemp(pattern.data()) ? pattern : std::string();
    platform::SetGameFolder(folder);
    ok = !folder.empty() && tools::WriteDemoSpritePacks() &&
         tools::WriteSoundPack(tools::DemoSounds());
    if (!ok) return;
    TheDisplay = &display;
    Require(display.Create(nullptr) == platform::DD_OK &&
                platform::VideoDevice::CreateHeadless(device) == platform::DD_OK &&
                device->CreateSurface(platform::OffscreenSurfaceDesc(640, 480), target) ==
                    platform::DD_OK,
            "the display");

    for (const char* name : SpritePackDirectory::kFileNames) gamePaths.push_back(name);
    gamePaths.push_back(SoundPack::kFileName);
    for (const std::string& path : gamePaths) files.push_back(*platform::ResolveGamePath(path));
    for (size_t f = 0; f < files.size(); ++f) {
      const uint32_t size = uint32_t(std::filesystem::file_size(files[f]));
      for (uint32_t at = 0; at < size; at += kReadSize)
        everyByte.push_back({f, at, std::min(kReadSize, size - at)});
      totalBytes += size;
    }
    FindSprites();
  }
  ~Scene() {
    TheSpritePack.Reset();
    target.reset();
    device.reset();
    display.Release();
    TheDisplay = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // The shared sprites of the merged directory, and the ranges their load
  // reads: each pack's header and directory, each sprite's header and data.
  void FindSprites() {
    SpritePackDirectory directory;
    directory.Load();
    for (size_t f = 0; f < SpritePackDirectory::kFileCount; ++f) {
      uint8_t head[16];
      directory.SetReadPosition(uint8_t(f + 1), 0);
      directory.Read(uint8_t(f + 1), head, sizeof head);
      const uint32_t at = ReadLe32(head + 12);
      spriteReads.push_back({f, 0, sizeof head});
      spriteReads.push_back({f, at, directory.FileSize(uint8_t(f + 1)) - at});
    }
    // Only the last shared entry of a name is ever loaded.
    std::set<std::string> seen;
    for (uint32_t i = directory.Count(); i-- > 0;) {
      const SpritePackDirectory::Entry& e = directory.At(i);
      std::string lower = e.name;
      for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
      if (e.flag != 1 || !seen.insert(lower).second) continue;
      sprites.push_back({e.name, i});
      uint8_t head[SpriteHeader::kSize];
      directory.SetReadPosition(e.file, e.dataOffset);
      directory.Read(e.file, head, sizeof head);
      const SpriteHeader h = SpriteHeader::Parse(head);
      const uint32_t data = h.kind == SpriteHeader::kRaw   ? uint32_t(h.width) * h.height
                            : h.kind == SpriteHeader::kNck ? h.dataSize
                                                           : 0;
      const size_t file = size_t(e.file - 1);
      spriteReads.push_back({file, e.dataOffset, uint32_t(sizeof head)});
      if (data > 0) spriteReads.push_back({file, e.dataOffset + uint32_t(sizeof head), data});
    }
    std::reverse(sprites.begin(), sprites.end());
    for (const Range& r : spriteReads) spriteBytes += r.length;
  }

  std::string folder;
  bool ok = false;
  DirectDrawDisplay display;
  std::shared_ptr<platform::VideoDevice> device;
  platform::SurfacePtr target;
  std::vector<std::string> gamePaths;
  std::vector<std::string> files;  // host paths
  std::vector<Range> everyByte;
  std::vector<Range> spriteReads;
  std::vector<SpriteEntry> sprites;
  uint64_t totalBytes = 0;
  uint64_t spriteBytes = 0;
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// The floor's XOR of one key over n bytes: 64 bytes a step in vector
// registers (SSE2 at least), then the tail. Its own code, so that the floor
// does not move with the reader's.
void XorPlain(uint8_t* bytes, size_t n, uint8_t key) {
  using Bytes16 = uint8_t __attribute__((vector_size(16)));
  const Bytes16 k = Bytes16{} + key;
  size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    Bytes16 v[4];
    std::memcpy(v, bytes + i, sizeof v);
    for (Bytes16& part : v) part ^= k;
    std::memcpy(bytes + i, v, sizeof v);
  }
  for (; i < n; ++i) bytes[i] ^= key;
}

// The floor, the fastest plain form of the same reads: each file opened
// once, every range read with pread into one buffer and XORed page by page
// with its page's key.
void ReadPlain(const Scene& scene, const std::vector<Range>& ranges, std::vector<uint8_t>& buffer) {
  const MemMapFile::KeyTable& keys = MemMapFile::PackKeys();
  std::vector<int> fds(scene.files.size(), -1);
  for (const Range& r : ranges) {
    int& fd = fds[r.file];
    if (fd < 0) fd = open(scene.files[r.file].c_str(), O_RDONLY);
    if (buffer.size() < r.length) buffer.resize(r.length);
    uint8_t* const bytes = buffer.data();
    if (pread(fd, bytes, r.length, r.offset) != ssize_t(r.length)) std::abort();
    for (uint32_t i = 0; i < r.length;) {
      const uint64_t at = uint64_t(r.offset) + i;
      const uint32_t end =
          std::min<uint32_t>(r.length, i + MemMapFile::kPageSize - uint32_t(at % 4096));
      XorPlain(bytes + i, end - i, MemMapFile::KeyAt(keys, at));
      i = end;
    }
  }
  for (int fd : fds)
    if (fd >= 0) close(fd);
}

void BM_EveryByte_Ours(benchmark::State& state) {
  Scene& scene = TheScene();
  std::vector<uint8_t> buffer(kReadSize);
  std::vector<MemMapFile> readers(scene.files.size());
  for (auto _ : state) {
    for (size_t f = 0; f < readers.size(); ++f) readers[f].Open(scene.gamePaths[f].c_str());
    for (const Range& r : scene.everyByte) readers[r.file].Read(buffer.data(), r.length, r.offset);
    for (MemMapFile& reader : readers) reader.Close();
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * scene.totalBytes));
}

void BM_EveryByteOpen_Ours(benchmark::State& state) {
  Scene& scene = TheScene();
  std::vector<uint8_t> buffer(kReadSize);
  std::vector<MemMapFile> readers(scene.files.size());
  for (size_t f = 0; f < readers.size(); ++f) readers[f].Open(scene.gamePaths[f].c_str());
  for (auto _ : state) {
    for (const Range& r : scene.everyByte) readers[r.file].Read(buffer.data(), r.length, r.offset);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * scene.totalBytes));
}

// Every byte in reads of state.range(0) KiB.
void BM_EveryByte_Floor(benchmark::State& state) {
  Scene& scene = TheScene();
  const uint32_t size = uint32_t(state.range(0)) * 1024;
  std::vector<Range> reads;
  for (size_t f = 0; f < scene.files.size(); ++f) {
    const uint32_t bytes = uint32_t(std::filesystem::file_size(scene.files[f]));
    for (uint32_t at = 0; at < bytes; at += size)
      reads.push_back({f, at, std::min(size, bytes - at)});
  }
  std::vector<uint8_t> buffer(size);
  for (auto _ : state) {
    ReadPlain(scene, reads, buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * scene.totalBytes));
}

void BM_Sprites_Ours(benchmark::State& state) {
  Scene& scene = TheScene();
  DrawOptions options;
  options.target = scene.target.get();
  for (auto _ : state) {
    TheSpritePack.Reset();
    TheSpritePack.LoadIndex();
    for (const SpriteEntry& s : scene.sprites) {
      SpriteHandle handle;
      handle.Load(s.name.c_str(), s.index + 1);
      handle.Draw(320, 240, &options);
    }
  }
  state.counters["sprites"] = double(scene.sprites.size());
  state.SetBytesProcessed(int64_t(state.iterations() * scene.spriteBytes));
}

void BM_Sprites_Floor(benchmark::State& state) {
  Scene& scene = TheScene();
  std::vector<uint8_t> buffer;
  for (auto _ : state) {
    ReadPlain(scene, scene.spriteReads, buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * scene.spriteBytes));
}

BENCHMARK(BM_EveryByte_Ours);
BENCHMARK(BM_EveryByteOpen_Ours);
// Reads of 32 KiB and larger: the floor is the fastest of them.
constexpr int kFloorReadKiB[] = {32, 128, 1024};
BENCHMARK(BM_EveryByte_Floor)->Arg(kFloorReadKiB[0])->Arg(kFloorReadKiB[1])->Arg(kFloorReadKiB[2]);
BENCHMARK(BM_Sprites_Ours);
BENCHMARK(BM_Sprites_Floor);

void PrintSummary(TimingReporter& reporter) {
  const Scene& scene = TheScene();
  std::printf("\n%llu bytes in %zu files; %zu sprites, %llu bytes\n",
              static_cast<unsigned long long>(scene.totalBytes), scene.files.size(),
              scene.sprites.size(), static_cast<unsigned long long>(scene.spriteBytes));
  double floor = 0;
  int floorKiB = 0;
  for (int kib : kFloorReadKiB) {
    const double ns = reporter.CpuTime("BM_EveryByte_Floor/" + std::to_string(kib));
    if (ns > 0 && (floor == 0 || ns < floor)) {
      floor = ns;
      floorKiB = kib;
    }
  }
  reporter.SetCpuTime("floor", floor);
  if (floor > 0) std::printf("floor: reads of %d KiB, %.3f ms\n", floorKiB, floor / 1e6);
  reporter.PrintRatios({{"packs/floor", "BM_EveryByte_Ours", "floor"},
                        {"packs-open/floor", "BM_EveryByteOpen_Ours", "floor"},
                        {"sprites/floor", "BM_Sprites_Ours", "BM_Sprites_Floor"}},
                       1e6, "ms");
}

}  // namespace

int main(int argc, char** argv) {
  PrintLoadAverage("bench_packs");
  setenv("MRV_HEADLESS", "1", 0);
  if (!TheScene().ok) {
    std::fprintf(stderr, "the demo packs could not be written\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintSummary(reporter);
  benchmark::Shutdown();
  return 0;
}
