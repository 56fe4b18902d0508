#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/video/VideoTypes.h"

namespace platform {

// One 8-bit frame as it was put on the screen, with the palette it was shown in.
struct PresentedFrame {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // width x height, no padding
  std::array<PaletteEntry, kPaletteSize> palette{};
  uint64_t number = 0;  // 1 for the first frame presented
};

// Where flipped frames go: the screen (SDL) or memory (headless). The primary
// surface calls Present on every Flip; the display palette calls
// PaletteChanged when its entries change, so the screen shows the new colours
// without a new frame. Both copy what they are given and may be called from
// any thread.
class VideoPresenter {
 public:
  virtual ~VideoPresenter() = default;

  virtual void Present(const uint8_t* pixels, int32_t pitch, uint32_t width, uint32_t height,
                       const PaletteEntry* palette) = 0;
  virtual void PaletteChanged(const PaletteEntry* palette) = 0;

  // The mode of the desktop before the game changes it.
  virtual DisplayMode DesktopMode() const = 0;
  // Full screen on (exclusive mode set) or off (desktop mode restored).
  virtual void SetFullScreen(bool fullScreen) = 0;

  // What the screen shows now, as 0x00RRGGBB per pixel; false when it can't
  // be read. Headless backends convert the last frame through the palette.
  [[nodiscard]] virtual bool ReadBackScreen(std::vector<uint32_t>& pixels, uint32_t& width,
                                            uint32_t& height);

  // The last frame presented and the palette it shows in now.
  std::optional<PresentedFrame> LastFrame() const;
  // The display palette as last set.
  std::array<PaletteEntry, kPaletteSize> CurrentPalette() const;
  uint64_t FrameCount() const;
  uint64_t PaletteChangeCount() const;
  // The display palettes set since the last clear, oldest first (at most
  // kPaletteHistory); fades are read from here.
  static constexpr size_t kPaletteHistory = 64;
  std::vector<std::array<PaletteEntry, kPaletteSize>> PaletteHistory() const;
  void ClearPaletteHistory();
  // Writes the last frame with its palette as an indexed PNG; false when
  // nothing was presented or the file can't be written.
  [[nodiscard]] bool WriteLastFramePng(const std::string& hostPath) const;

 protected:
  // Keeps a copy of a frame (and its palette); backends call these first.
  void RecordFrame(const uint8_t* pixels, int32_t pitch, uint32_t width, uint32_t height,
                   const PaletteEntry* palette);
  void RecordPalette(const PaletteEntry* palette);

  mutable std::mutex recordMutex_;
  std::optional<PresentedFrame> last_;
  std::array<PaletteEntry, kPaletteSize> palette_{};
  uint64_t frames_ = 0;
  uint64_t paletteChanges_ = 0;
  std::vector<std::array<PaletteEntry, kPaletteSize>> history_;
};

}  // namespace platform
