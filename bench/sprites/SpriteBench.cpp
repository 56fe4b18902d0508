// Drawing run-length sprites our way (decoded straight into the locked
// target) against SDL_BlitSurface of the same pixels from an 8-bit surface
// with a colour key and SDL_RLEACCEL, and the screen of tiles against a
// memcpy of the frame. Prints the times, their ratios (ours / peer) and a
// line "ratio NAME: R" for each.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/LoadAverage.h"
#include "bench/TimingReporter.h"
#include "bench/sprites/BenchSprites.h"

namespace {

using bench_sprites::Picture;
using bench_sprites::Scene;

// --- SDL side ------------------------------------------------------------

SDL_Surface* MakeSdlSprite(const Picture& p) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 8, SDL_PIXELFORMAT_INDEX8);
  for (int y = 0; y < p.height; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, &p.pixels[y * p.width], p.width);
  SDL_SetColorKey(s, SDL_TRUE, bench_sprites::kTransparent);
  SDL_SetSurfaceRLE(s, 1);
  return s;
}

struct SdlScene {
  SDL_Surface* target = nullptr;
  SDL_Surface* creature = nullptr;
  SDL_Surface* tile = nullptr;

  SdlScene(const Scene& scene) {
    target = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 8, SDL_PIXELFORMAT_INDEX8);
    // Both sources share the target's palette, so the blit is a plain 8-bit copy.
    SDL_SetSurfacePalette(target, target->format->palette);
    creature = MakeSdlSprite(scene.creatureForSdl);
    tile = MakeSdlSprite(scene.tile);
    SDL_SetSurfacePalette(creature, target->format->palette);
    SDL_SetSurfacePalette(tile, target->format->palette);
    // The first blit builds the RLE form; do it outside the timing.
    SDL_Rect r{0, 0, 0, 0};
    SDL_BlitSurface(creature, nullptr, target, &r);
    SDL_BlitSurface(tile, nullptr, target, &r);
  }
  ~SdlScene() {
    SDL_FreeSurface(tile);
    SDL_FreeSurface(creature);
    SDL_FreeSurface(target);
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

SdlScene& TheSdlScene() {
  static SdlScene scene(TheScene());
  return scene;
}

void BM_Creature_Ours(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    scene.DrawCreature(288, 192);
    benchmark::ClobberMemory();
  }
}

void BM_Creature_Sdl(benchmark::State& state) {
  SdlScene& sdl = TheSdlScene();
  for (auto _ : state) {
    SDL_Rect r{288, 192, 0, 0};
    SDL_BlitSurface(sdl.creature, nullptr, sdl.target, &r);
    benchmark::ClobberMemory();
  }
}

void BM_TileScreen_Ours(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    scene.DrawTileScreen();
    benchmark::ClobberMemory();
  }
  state.counters["tiles"] = static_cast<double>(bench_sprites::TilePositions().size());
}

void BM_TileScreen_Sdl(benchmark::State& state) {
  SdlScene& sdl = TheSdlScene();
  const auto& positions = bench_sprites::TilePositions();
  for (auto _ : state) {
    for (const auto& p : positions) {
      SDL_Rect r{p.first, p.second, 0, 0};
      SDL_BlitSurface(sdl.tile, nullptr, sdl.target, &r);
    }
    benchmark::ClobberMemory();
  }
  state.counters["tiles"] = static_cast<double>(positions.size());
}

// The floor of any full-screen draw: copying the 640 x 480 frame once.
void BM_FrameMemcpy(benchmark::State& state) {
  std::vector<uint8_t> from(640 * 480, 7), to(640 * 480);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_Creature_Ours);
BENCHMARK(BM_Creature_Sdl);
BENCHMARK(BM_TileScreen_Ours);
BENCHMARK(BM_TileScreen_Sdl);
BENCHMARK(BM_FrameMemcpy);

void PrintSummary(const TimingReporter& reporter) {
  reporter.PrintRatios({{"creature/sdl", "BM_Creature_Ours", "BM_Creature_Sdl"},
                        {"tiles/sdl", "BM_TileScreen_Ours", "BM_TileScreen_Sdl"},
                        {"tiles/memcpy", "BM_TileScreen_Ours", "BM_FrameMemcpy"}});
}

}  // namespace

int main(int argc, char** argv) {
  PrintLoadAverage("bench_sprites");
  SDL_Init(0);
  // Both sides must draw the very same pixels.
  if (!bench_sprites::SameOutput(TheScene(), TheSdlScene().creature, TheSdlScene().tile)) {
    std::fprintf(stderr, "our drawing and SDL's differ; the comparison would mean nothing\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintSummary(reporter);
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}
