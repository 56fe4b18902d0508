// Text: a cached text object blitted per frame (against SDL's 8-bit
// colour-keyed blit of the same picture), rendering it again, and the texts
// drawn straight every frame (speech, chat line). Ends with a line
// "ratio text/sdl: R" (ours / SDL).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/LoadAverage.h"
#include "bench/Require.h"
#include "bench/TimingReporter.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/text/DrawJustifiedText.h"
#include "graphics/text/FontManager.h"
#include "graphics/text/TextFont.h"
#include "graphics/text/TextObject.h"
#include "platform/text/DeviceContext.h"
#include "platform/text/FontLibrary.h"
#include "platform/video/VideoSurface.h"

namespace {

const char* kSpeech =
    "Greetings, traveller. The roads to the north are full of wolves this season, and the "
    "bridge at the old mill was washed away in the spring floods, so you had best take the "
    "long way round past the quarry and ask for Aldren at the inn.";

// The display and the outline fonts, made once for every benchmark.
struct Scene {
  Scene() {
    TheDisplay = &display;
    Require(display.Create(nullptr) == platform::DD_OK, "the display");
    FontManager::GetInstance().Init();
    platform::FontDescription face;
    face.faceName = "Vellanque";
    face.height = 32;
    font = std::make_unique<TextFont>(face);
    font->ScaleSize(22.0 / 32.0);
    font->Create();
  }
  DirectDrawDisplay display;
  std::unique_ptr<TextFont> font;
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

std::unique_ptr<TextObject> CachedSpeech() {
  TheScene();
  std::unique_ptr<TextObject> t(FontManager::GetInstance().CreateTextObject(nullptr));
  t->SetText(kSpeech, 0xFFFFFF, 300, 0, 0);
  return t;
}

void BM_TextObjectCachedDraw(benchmark::State& state) {
  const std::unique_ptr<TextObject> t = CachedSpeech();
  for (auto _ : state) t->Draw(40, 40, nullptr);
}
BENCHMARK(BM_TextObjectCachedDraw);

// The same picture as an 8-bit SDL surface with the same colour key, blitted
// onto an 8-bit 640 x 480 surface of the same palette.
void BM_TextObjectCachedDraw_Sdl(benchmark::State& state) {
  const std::unique_ptr<TextObject> t = CachedSpeech();
  const Sprite& picture = t->GetPicture();
  const int w = picture.GetWidth(), h = picture.GetHeight();
  const std::vector<uint8_t> pixels = picture.GetSurface()->CopyPixels();
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<uint8_t*>(source->pixels) + y * source->pitch, &pixels[size_t(y) * w],
                size_t(w));
  SDL_SetSurfacePalette(source, target->format->palette);
  SDL_SetColorKey(source, SDL_TRUE, picture.GetColorKey());
  for (auto _ : state) {
    SDL_Rect r{40, 40, 0, 0};
    SDL_BlitSurface(source, nullptr, target, &r);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(source);
  SDL_FreeSurface(target);
}
BENCHMARK(BM_TextObjectCachedDraw_Sdl);

void BM_TextObjectRenderAndDraw(benchmark::State& state) {
  TheScene();
  std::unique_ptr<TextObject> t(FontManager::GetInstance().CreateTextObject(nullptr));
  uint32_t colour = 0xFFFFFF;
  for (auto _ : state) {
    colour ^= 1;  // a new colour renders again
    t->SetText(kSpeech, colour, 300, 0, 0);
    t->Draw(40, 40, nullptr);
  }
}
BENCHMARK(BM_TextObjectRenderAndDraw);

void BM_SpeechTextEveryFrame(benchmark::State& state) {
  Scene& scene = TheScene();
  for (auto _ : state) {
    platform::SurfaceDC dc(BackSurface.Use());
    std::string text = kSpeech;
    // Two shadow copies and the coloured one, as the world objects draw it.
    DrawJustifiedText(dc, *scene.font, 319, 188, 3, 0, text, 0, 1);
    DrawJustifiedText(dc, *scene.font, 321, 190, 3, 0, text, 0, 1);
    benchmark::DoNotOptimize(DrawJustifiedText(dc, *scene.font, 320, 189, 3, 0xFFFF00, text, 0, 1));
  }
}
BENCHMARK(BM_SpeechTextEveryFrame);

void BM_ChatLineEveryFrame(benchmark::State& state) {
  Scene& scene = TheScene();
  const std::string line = "Aldren: {[Guild]} meet at the \"old mill\" after sunset";
  for (auto _ : state) {
    platform::SurfaceDC dc(BackSurface.Use());
    scene.font->DrawText(dc, 7, 453, 0, 0, line, 0);
    scene.font->DrawText(dc, 9, 455, 0, 0, line, 0);
    scene.font->DrawText(dc, 8, 454, 0xFFFFFF, 0, line, 0);
  }
}
BENCHMARK(BM_ChatLineEveryFrame);

}  // namespace

int main(int argc, char** argv) {
  PrintLoadAverage("bench_text");
  // Headless display; the real outline fonts unless MRV_FONTS says otherwise.
  setenv("MRV_HEADLESS", "1", 0);
  setenv("MRV_FONTS", "outline", 0);
  SDL_Init(0);
  benchmark::Initialize(&argc, argv);
  TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios({{"text/sdl", "BM_TextObjectCachedDraw", "BM_TextObjectCachedDraw_Sdl"}});
  SDL_Quit();
  TheScene().display.Release();
  TheDisplay = nullptr;
  benchmark::Shutdown();
  return 0;
}
