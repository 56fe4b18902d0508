/*
 * Calls a callback at times worked out from the clock reading in Start, on a thread that waits on
 * the stop event in between, so setting that event ends the loop.
 */
#include "platform/time/PeriodicTimer.h"

#include <utility>

#include "platform/time/Clock.h"

namespace platform {

PeriodicTimer::~PeriodicTimer() {
  Stop();
}

bool PeriodicTimer::Start(uint32_t periodMs, Callback callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (periodMs == 0 || !callback || thread_.Running()) return false;
  // Clears the signal an earlier Stop left behind, which would end the new loop before its first
  // callback.
  stop_.ResetEvent();
  // The first time is read here, so the periods count from the call.
  const uint32_t first = NowMs() + periodMs;
  return thread_.Start(
      [this, periodMs, first, callback = std::move(callback)] {
        uint32_t next = first;
        while (!stop_.WaitUntil(next)) {
          callback();
          next += periodMs;
        }
      },
      "Periodic Timer");
}

void PeriodicTimer::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  stop_.Set();
  // A callback that calls Stop is on this very thread and can't join itself; the loop ends at its
  // next wait instead.
  if (!thread_.IsCurrent()) thread_.Join();
}

bool PeriodicTimer::Running() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return thread_.Running();
}

}  // namespace platform
