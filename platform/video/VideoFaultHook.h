#pragma once

#include <atomic>
#include <cstdint>

#include "platform/video/VideoTypes.h"

namespace platform {

// The display calls a hook can make fail.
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

// Decides whether a display call fails: DD_OK lets it run, anything else is
// returned by the call, which then does nothing.
class VideoFaultHook {
 public:
  virtual ~VideoFaultHook() = default;
  virtual VideoResult Take(VideoCall call) = 0;
};

// Where a device, its surfaces and its palettes look for a fault hook. The
// headless backend owns one (HeadlessVideoPresenter::FaultSlot), which tests
// fill; real devices have none, so their calls never ask.
class VideoFaultSlot {
 public:
  // Null empties the slot. The hook must outlive its stay in the slot.
  void Install(VideoFaultHook* hook) { hook_.store(hook, std::memory_order_release); }
  VideoResult Take(VideoCall call) const {
    VideoFaultHook* hook = hook_.load(std::memory_order_acquire);
    return hook ? hook->Take(call) : DD_OK;
  }

 private:
  std::atomic<VideoFaultHook*> hook_{nullptr};
};

// DD_OK when there is no slot.
inline VideoResult TakeFault(const VideoFaultSlot* slot, VideoCall call) {
  return slot ? slot->Take(call) : DD_OK;
}

}  // namespace platform
