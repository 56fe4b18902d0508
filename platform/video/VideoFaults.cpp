/*
 * Holds one planned failure per kind of display call in a global table. Take uses up the skips
 * first, then returns the planned result until its count runs out, after which calls pass again. A
 * new FailNext replaces the earlier plan for that call.
 */
#include "platform/video/VideoFaults.h"

#include <array>
#include <atomic>
#include <mutex>

namespace platform {

namespace {

struct Fault {
  uint32_t skip = 0;
  uint32_t times = 0;
  VideoResult result = DD_OK;
};

std::mutex g_mutex;
std::array<Fault, static_cast<size_t>(VideoCall::kCount)> g_faults;
std::atomic<bool> g_any{false};  // keeps the common path free of the lock

}  // namespace

void VideoFaults::FailNext(VideoCall call, VideoResult result, uint32_t skip, uint32_t times) {
  std::lock_guard<std::mutex> guard(g_mutex);
  g_faults[static_cast<size_t>(call)] = Fault{skip, times, result};
  g_any = true;
}

void VideoFaults::Clear() {
  std::lock_guard<std::mutex> guard(g_mutex);
  g_faults.fill(Fault{});
  g_any = false;
}

VideoResult VideoFaults::Take(VideoCall call) {
  // The flag stays true after the plans are used up, until Clear; that costs only the lock, as the
  // count below still decides.
  if (!g_any.load(std::memory_order_acquire)) return DD_OK;
  std::lock_guard<std::mutex> guard(g_mutex);
  Fault& fault = g_faults[static_cast<size_t>(call)];
  if (fault.times == 0) return DD_OK;
  // With skip 2 and times 1, two calls pass, the third fails and later ones pass.
  if (fault.skip > 0) {
    --fault.skip;
    return DD_OK;
  }
  --fault.times;
  return fault.result;
}

}  // namespace platform
