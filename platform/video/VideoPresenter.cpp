/*
 * Keeps the last frame, the current palette, counters and a short palette history for backends and
 * for code that inspects the output. Frames arrive through RecordFrame and palette changes through
 * RecordPalette. The readers return copies taken under recordMutex_, so results stay valid while
 * other threads present.
 */
#include "platform/video/VideoPresenter.h"

#include <cstring>

#include "platform/video/PngImage.h"

namespace platform {

bool VideoPresenter::ReadBackScreen(std::vector<uint32_t>& pixels, uint32_t& width,
                                    uint32_t& height) {
  std::lock_guard<std::mutex> guard(recordMutex_);
  if (!last_) return false;
  width = last_->width;
  height = last_->height;
  pixels.resize(last_->pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Looks up the current palette, not the one stored with the frame, so a palette change shows
    // without a new frame. Red 0x12, green 0x34 and blue 0x56 give 0x00123456.
    const PaletteEntry& e = palette_[last_->pixels[i]];
    pixels[i] = (uint32_t(e.red) << 16) | (uint32_t(e.green) << 8) | e.blue;
  }
  return true;
}

std::optional<PresentedFrame> VideoPresenter::LastFrame() const {
  std::lock_guard<std::mutex> guard(recordMutex_);
  if (!last_) return std::nullopt;
  PresentedFrame frame = *last_;
  // RecordPalette leaves the stored frame alone, so its palette may be out of date and is replaced
  // here.
  frame.palette = palette_;
  return frame;
}

std::array<PaletteEntry, kPaletteSize> VideoPresenter::CurrentPalette() const {
  std::lock_guard<std::mutex> guard(recordMutex_);
  return palette_;
}

uint64_t VideoPresenter::FrameCount() const {
  std::lock_guard<std::mutex> guard(recordMutex_);
  return frames_;
}

uint64_t VideoPresenter::PaletteChangeCount() const {
  std::lock_guard<std::mutex> guard(recordMutex_);
  return paletteChanges_;
}

bool VideoPresenter::WriteLastFramePng(const std::string& hostPath) const {
  // LastFrame takes the lock itself and returns a copy, so the file is written without holding up
  // a thread that presents.
  auto frame = LastFrame();
  if (!frame) return false;
  PngImage image;
  image.width = frame->width;
  image.height = frame->height;
  image.pixels = std::move(frame->pixels);
  image.palette = frame->palette;
  return image.Write(hostPath);
}

void VideoPresenter::RecordFrame(const uint8_t* pixels, int32_t pitch, uint32_t width,
                                 uint32_t height, const PaletteEntry* palette) {
  std::lock_guard<std::mutex> guard(recordMutex_);
  if (!last_) last_.emplace();
  last_->width = width;
  last_->height = height;
  last_->pixels.resize(size_t(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    // Copies row by row to drop the padding: the source advances by pitch, the stored frame by
    // width.
    std::memcpy(last_->pixels.data() + size_t(y) * width, pixels + ptrdiff_t(y) * pitch, width);
  }
  // A null palette keeps the current one. A palette that comes with a frame counts as no palette
  // change and stays out of the history.
  if (palette) std::memcpy(palette_.data(), palette, sizeof(PaletteEntry) * kPaletteSize);
  last_->palette = palette_;
  last_->number = ++frames_;
}

void VideoPresenter::RecordPalette(const PaletteEntry* palette) {
  std::lock_guard<std::mutex> guard(recordMutex_);
  std::memcpy(palette_.data(), palette, sizeof(PaletteEntry) * kPaletteSize);
  ++paletteChanges_;
  // At the limit of 64 the oldest palette makes room for the new one.
  if (history_.size() == kPaletteHistory) history_.erase(history_.begin());
  history_.push_back(palette_);
}

std::vector<std::array<PaletteEntry, kPaletteSize>> VideoPresenter::PaletteHistory() const {
  std::lock_guard<std::mutex> guard(recordMutex_);
  return history_;
}

void VideoPresenter::ClearPaletteHistory() {
  std::lock_guard<std::mutex> guard(recordMutex_);
  history_.clear();
}

}  // namespace platform
