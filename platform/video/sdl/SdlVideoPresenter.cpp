#include "platform/video/sdl/SdlVideoPresenter.h"

#include <array>
#include <cstring>

namespace platform {

SdlVideoPresenter::SdlVideoPresenter(std::shared_ptr<SdlVideoThread> thread)
    : thread_(std::move(thread)) {}

SdlVideoPresenter::~SdlVideoPresenter() {
  // Runs after every render already queued, so none of them outlives us. The
  // picture stays on the screen, and the video thread keeps showing it.
  thread_->Run([this] { thread_->ApplyFullScreen(false); });
}

void SdlVideoPresenter::Present(const uint8_t* pixels, int32_t pitch, uint32_t width,
                                uint32_t height, const PaletteEntry* palette) {
  RecordFrame(pixels, pitch, width, height, palette);
  RequestRender();
}

void SdlVideoPresenter::PaletteChanged(const PaletteEntry* palette) {
  RecordPalette(palette);
  RequestRender();
}

void SdlVideoPresenter::SetFullScreen(bool fullScreen) {
  thread_->Post([this, fullScreen] {
    thread_->ApplyFullScreen(fullScreen);
    Render();
    SDL_RenderPresent(thread_->Renderer());
  });
}

void SdlVideoPresenter::RequestRender() {
  // Frames that come faster than the screen takes them are merged into one.
  if (renderPending_.exchange(true)) return;
  thread_->Post([this] {
    renderPending_ = false;
    Render();
    SDL_RenderPresent(thread_->Renderer());
  });
}

void SdlVideoPresenter::Render() {
  // Lets the renderer take in a new window size before it draws.
  SDL_PumpEvents();
  std::unique_lock<std::mutex> guard(recordMutex_);
  if (last_) {
    if (SDL_Texture* texture = thread_->ScreenTexture(last_->width, last_->height)) {
      std::array<uint32_t, kPaletteSize> lookup;
      for (uint32_t i = 0; i < kPaletteSize; ++i) {
        const PaletteEntry& e = palette_[i];
        lookup[i] = 0xFF000000u | (uint32_t(e.red) << 16) | (uint32_t(e.green) << 8) | e.blue;
      }
      void* target = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(texture, nullptr, &target, &pitch) == 0) {
        const uint8_t* in = last_->pixels.data();
        for (uint32_t y = 0; y < last_->height; ++y) {
          uint32_t* out =
              reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target) + ptrdiff_t(y) * pitch);
          for (uint32_t x = 0; x < last_->width; ++x) out[x] = lookup[*in++];
        }
        SDL_UnlockTexture(texture);
        ++shown_;
      }
    }
  }
  guard.unlock();
  thread_->DrawScreen();
}

bool SdlVideoPresenter::ReadBackScreen(std::vector<uint32_t>& pixels, uint32_t& width,
                                       uint32_t& height) {
  bool ok = false;
  thread_->Run([&] {
    SDL_Renderer* renderer = thread_->Renderer();
    Render();
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
    pixels.assign(size_t(w) * h, 0);
    // The logical size would clip the read to the picture; read the whole output.
    SDL_RenderSetLogicalSize(renderer, 0, 0);
    SDL_RenderSetViewport(renderer, nullptr);
    ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) ==
         0;
    SDL_RenderSetLogicalSize(renderer, int(kGameWidth), int(kGameHeight));
    SDL_RenderPresent(renderer);
    for (uint32_t& p : pixels) p &= 0x00FFFFFFu;
    width = uint32_t(w);
    height = uint32_t(h);
  });
  return ok;
}

VideoResult SdlVideoPresenter::Open(std::shared_ptr<VideoPresenter>& out) {
  auto thread = SdlVideoThread::Acquire();
  if (!thread) return DDERR_GENERIC;
  out = std::make_shared<SdlVideoPresenter>(std::move(thread));
  return DD_OK;
}

}  // namespace platform
