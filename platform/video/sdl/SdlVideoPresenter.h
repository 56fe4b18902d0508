#pragma once

#include <atomic>
#include <memory>

#include "platform/video/VideoPresenter.h"
#include "platform/video/sdl/SdlVideoThread.h"

namespace platform {

// Shows flipped frames in the SDL window: the video thread converts the 8-bit
// frame through a 256-entry lookup of the display palette into the screen's
// streaming texture and draws it scaled with nearest pixels, letterboxed to
// 4:3. A palette change re-shows the last frame; callers only hand over
// copies. The video thread shows the picture again by itself when the window
// needs it, also after the presenter is gone.
class SdlVideoPresenter final : public VideoPresenter {
 public:
  // A presenter on the shared video thread; DDERR_GENERIC when SDL's video
  // can't start.
  static VideoResult Open(std::shared_ptr<VideoPresenter>& out);

  explicit SdlVideoPresenter(std::shared_ptr<SdlVideoThread> thread);
  ~SdlVideoPresenter() override;

  void Present(const uint8_t* pixels, int32_t pitch, uint32_t width, uint32_t height,
               const PaletteEntry* palette) override;
  void PaletteChanged(const PaletteEntry* palette) override;
  DisplayMode DesktopMode() const override { return thread_->DesktopMode(); }
  void SetFullScreen(bool fullScreen) override;
  // The renderer's output (the whole window, bars included).
  bool ReadBackScreen(std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height) override;

  // Frames drawn on the screen so far (several presents may share one).
  uint64_t FramesShown() const { return shown_.load(); }
  SdlVideoThread& Thread() const { return *thread_; }

 private:
  void RequestRender();
  void Render();  // video thread

  std::shared_ptr<SdlVideoThread> thread_;
  std::atomic<bool> renderPending_{false};
  std::atomic<uint64_t> shown_{0};
};

}  // namespace platform
