/*
 * Keeps one pending fault for each kind of video call in a table under a mutex, which the
 * installed hook consults through Take. FailNext fills the entry before it installs the hook, and
 * Clear removes the hook before it empties the table.
 */
#include "tests/support/VideoFaults.h"

#include <array>
#include <mutex>

#include "platform/video/headless/HeadlessVideoPresenter.h"

namespace platform {

namespace {

struct Fault {
  uint32_t skip = 0;
  uint32_t times = 0;
  VideoResult result = DD_OK;
};

std::mutex g_mutex;
std::array<Fault, static_cast<size_t>(VideoCall::kCount)> g_faults;

class TableHook final : public VideoFaultHook {
 public:
  VideoResult Take(VideoCall call) override { return VideoFaults::Take(call); }
};

TableHook g_hook;

}  // namespace

void VideoFaults::FailNext(VideoCall call, VideoResult result, uint32_t skip, uint32_t times) {
  {
    std::lock_guard<std::mutex> guard(g_mutex);
    // A second fault for the same call replaces the first, even one not used up.
    g_faults[static_cast<size_t>(call)] = Fault{skip, times, result};
  }
  HeadlessVideoPresenter::FaultSlot().Install(&g_hook);
}

void VideoFaults::Clear() {
  HeadlessVideoPresenter::FaultSlot().Install(nullptr);
  std::lock_guard<std::mutex> guard(g_mutex);
  g_faults.fill(Fault{});
}

VideoResult VideoFaults::Take(VideoCall call) {
  std::lock_guard<std::mutex> guard(g_mutex);
  Fault& fault = g_faults[static_cast<size_t>(call)];
  // With skip 2 and times 1, two calls pass, the third gets the result and later ones pass again.
  if (fault.times == 0) return DD_OK;
  if (fault.skip > 0) {
    --fault.skip;
    return DD_OK;
  }
  --fault.times;
  return fault.result;
}

}  // namespace platform
