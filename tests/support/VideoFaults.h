#pragma once

#include <cstdint>

#include "platform/video/VideoFaultHook.h"

namespace platform {

// Failure injection for the headless display: the next calls of a kind return
// a chosen result without doing anything. While failures are set, the table
// is the headless backend's fault hook, so every headless device, surface and
// palette sees it, whenever it was made.
class VideoFaults {
 public:
  // The call of `call` after `skip` successful ones returns `result`, `times` times.
  static void FailNext(VideoCall call, VideoResult result, uint32_t skip = 0, uint32_t times = 1);
  // Forgets every failure and takes the hook out.
  static void Clear();
  // DD_OK, or the injected result for this call.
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
