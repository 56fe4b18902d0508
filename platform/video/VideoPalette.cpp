/*
 * Holds a palette table behind a mutex and passes changes on to the presenter that shows it.
 * SetEntries changes the table under the lock, then sends the presenter a full copy after letting
 * go; the weak reference set by SetDisplay keeps no presenter alive.
 */
#include "platform/video/VideoPalette.h"

#include <algorithm>

#include "platform/video/VideoPresenter.h"

namespace platform {

VideoPalette::VideoPalette(const PaletteEntry* initial, const VideoFaultSlot* faults)
    : faults_(faults) {
  if (initial) std::copy(initial, initial + kPaletteSize, entries_.begin());
}

VideoResult VideoPalette::SetEntries(uint32_t first, uint32_t count, const PaletteEntry* entries) {
  // Comparing count with the room left avoids a wrapping sum: first 250 leaves 6 entries, so a
  // count of 10 is refused. A count of 0 passes.
  if (!entries || first >= kPaletteSize || count > kPaletteSize - first) return DDERR_INVALIDPARAMS;
  if (VideoResult fault = TakeFault(faults_, VideoCall::SetEntries)) return fault;
  std::array<PaletteEntry, kPaletteSize> copy;
  std::shared_ptr<VideoPresenter> display;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    std::copy(entries, entries + count, entries_.begin() + first);
    ++version_;
    copy = entries_;
    // The strong reference keeps the presenter alive through the call below; it is null when none
    // is set or it has gone.
    display = display_.lock();
  }
  // Outside the lock: the presenter may take its own locks.
  if (display) display->PaletteChanged(copy.data());
  return DD_OK;
}

VideoResult VideoPalette::GetEntries(uint32_t first, uint32_t count, PaletteEntry* entries) const {
  if (!entries || first >= kPaletteSize || count > kPaletteSize - first) return DDERR_INVALIDPARAMS;
  std::lock_guard<std::mutex> guard(mutex_);
  std::copy(entries_.begin() + first, entries_.begin() + first + count, entries);
  return DD_OK;
}

std::array<PaletteEntry, kPaletteSize> VideoPalette::Entries() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return entries_;
}

void VideoPalette::SetDisplay(std::weak_ptr<VideoPresenter> presenter) {
  std::lock_guard<std::mutex> guard(mutex_);
  display_ = std::move(presenter);
}

}  // namespace platform
