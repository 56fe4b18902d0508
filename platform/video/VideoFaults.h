#pragma once

#include <cstdint>

#include "platform/video/VideoTypes.h"

namespace platform {

// The display calls a test can make fail.
enum class VideoCall : uint8_t {
  CreateDevice,
  SetCooperativeLevel,
  GetDisplayMode,
  SetDisplayMode,
  RestoreDisplayMode,
  CreateSurface,
  GetAttachedSurface,
  CreatePalette,
  SetPalette,
  SetEntries,
  SetColorKey,
  Lock,
  Blt,
  Flip,
  Restore,
  kCount,
};

// Failure injection for the display stand-in, shared by every backend: the
// next calls of a kind return a chosen result without doing anything. Tests
// only; the whole process sees it.
class VideoFaults {
 public:
  // The call of `call` after `skip` successful ones returns `result`, `times` times.
  static void FailNext(VideoCall call, VideoResult result, uint32_t skip = 0, uint32_t times = 1);
  static void Clear();
  // Used by the stand-in: DD_OK, or the injected result for this call.
  static VideoResult Take(VideoCall call);
};

// Clears every injected failure when it goes out of scope.
class ScopedVideoFaults {
 public:
  ScopedVideoFaults() { VideoFaults::Clear(); }
  ~ScopedVideoFaults() { VideoFaults::Clear(); }
  ScopedVideoFaults(const ScopedVideoFaults&) = delete;
  ScopedVideoFaults& operator=(const ScopedVideoFaults&) = delete;
  void FailNext(VideoCall call, VideoResult result, uint32_t skip = 0, uint32_t times = 1) {
    VideoFaults::FailNext(call, result, skip, times);
  }
};

}  // namespace platform
