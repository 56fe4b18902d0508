#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/video/VideoFaultHook.h"
#include "platform/video/VideoTypes.h"

namespace platform {

class VideoPresenter;

// A 256-entry palette of 8-bit surfaces. Attached to the primary surface it is
// the display palette: changing its entries changes the colours on the screen
// at once, without touching any pixel. Shared through PalettePtr; safe to use
// from several threads.
class VideoPalette {
 public:
  // `faults` is the making device's (see VideoDevice).
  explicit VideoPalette(const PaletteEntry* initial, const VideoFaultSlot* faults = nullptr);
  VideoPalette(const VideoPalette&) = delete;
  VideoPalette& operator=(const VideoPalette&) = delete;

  // Entries first .. first + count - 1; DDERR_INVALIDPARAMS when they leave the table.
  VideoResult SetEntries(uint32_t first, uint32_t count, const PaletteEntry* entries);
  VideoResult GetEntries(uint32_t first, uint32_t count, PaletteEntry* entries) const;
  std::array<PaletteEntry, kPaletteSize> Entries() const;
  // Counts the changes of the entries: what was looked up in them holds
  // while it stays the same.
  uint64_t Version() const { return version_.load(); }

  // Set by the primary surface when the palette becomes (or stops being) the
  // display palette.
  void SetDisplay(std::weak_ptr<VideoPresenter> presenter);

 private:
  const VideoFaultSlot* const faults_;
  mutable std::mutex mutex_;
  std::array<PaletteEntry, kPaletteSize> entries_{};
  std::atomic<uint64_t> version_{0};
  std::weak_ptr<VideoPresenter> display_;
};

}  // namespace platform
