#pragma once

#include <memory>
#include <utility>

#include "platform/threads/SharedSlot.h"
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
    surface_.store(std::move(surface));
    return *this;
  }
  void Reset() { *this = nullptr; }

  // A reference of one's own, or null.
  SurfacePtr Get() const { return surface_.load(); }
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
  SharedSlot<VideoSurface> surface_;
};

}  // namespace platform
