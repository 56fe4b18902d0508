#pragma once

#include <cstdint>
#include <string>

#include "platform/video/VideoFaultHook.h"
#include "platform/video/VideoPresenter.h"

namespace platform {

// Presents into memory only: the last frame and the display palette stay for
// a test to read. With MRV_FRAME_DUMP_DIR set to a folder, every Nth frame
// (MRV_FRAME_DUMP_EVERY, default 1) is also written there as
// frame-<number>.png (number with six digits, counted over every presenter
// that writes there), for a person to look at.
class HeadlessVideoPresenter final : public VideoPresenter {
 public:
  HeadlessVideoPresenter();

  // The fault hook of every headless device, its surfaces and palettes: empty
  // unless a test installs one.
  static VideoFaultSlot& FaultSlot();

  void Present(const uint8_t* pixels, int32_t pitch, uint32_t width, uint32_t height,
               const PaletteEntry* palette) override;
  void PaletteChanged(const PaletteEntry* palette) override;
  DisplayMode DesktopMode() const override { return DisplayMode{1024, 768, 32}; }
  void SetFullScreen(bool fullScreen) override;
  bool FullScreen() const;

 private:
  std::string dumpFolder_;
  uint32_t dumpEvery_ = 1;
  bool fullScreen_ = false;
};

}  // namespace platform
