#pragma once

#include <memory>
#include <mutex>
#include <utility>

#include "platform/video/VideoSurface.h"

namespace platform {

// A global name for a surface (the display's primary and back buffers) that
// threads read while another may change or clear it. slot->Call(...) holds a
// reference for the length of the call, so a surface cleared meanwhile stays
// valid until the call returns; an empty slot answers through the released
// surface object, whose calls all fail with DDERR_INVALIDOBJECT, so a draw
// that races with the display's release does nothing instead of crashing.
class SurfaceSlot {
 public:
  SurfaceSlot() = default;
  SurfaceSlot(const SurfaceSlot&) = delete;
  SurfaceSlot& operator=(const SurfaceSlot&) = delete;

  SurfaceSlot& operator=(SurfacePtr surface) {
    SurfacePtr old;  // the last reference may go only after the lock
    {
      std::lock_guard<std::mutex> lock(mutex_);
      old = std::exchange(surface_, std::move(surface));
    }
    return *this;
  }
  void Reset() { *this = nullptr; }

  // A reference of one's own, or null.
  SurfacePtr Get() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return surface_;
  }
  // A reference that is never null (the released surface object when empty).
  SurfacePtr Use() const {
    SurfacePtr s = Get();
    return s ? s : VideoSurface::Released();
  }
  SurfacePtr operator->() const { return Use(); }

  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const SurfacePtr& other) const { return Get() == other; }
  bool operator==(const SurfaceSlot& other) const { return Get() == other.Get(); }

 private:
  // A lock rather than std::atomic<SurfacePtr>: the same guarantee, in a form
  // the thread sanitizer can follow.
  mutable std::mutex mutex_;
  SurfacePtr surface_;
};

}  // namespace platform
