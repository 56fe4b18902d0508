#include "platform/threads/Event.h"

#include <chrono>
#include <optional>

#include "platform/time/Clock.h"

namespace platform {

Event::Event(Reset mode, bool initiallySet) : mode_(mode), set_(initiallySet) {}

Event::~Event() = default;

void Event::Set() {
  std::lock_guard<std::mutex> lock(mutex_);
  set_ = true;
  if (mode_ == Reset::Auto)
    cv_.notify_one();
  else
    cv_.notify_all();
}

void Event::ResetEvent() {
  std::lock_guard<std::mutex> lock(mutex_);
  set_ = false;
}

void Event::Pulse() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (waiters_ > 0) {
    ++pulses_;
    pulseTickets_ = mode_ == Reset::Auto ? 1 : waiters_;
    cv_.notify_all();
  }
  set_ = false;
}

bool Event::IsSet() {
  std::lock_guard<std::mutex> lock(mutex_);
  return set_;
}

void Event::OnClockMoved() {
  std::lock_guard<std::mutex> lock(mutex_);
  cv_.notify_all();
}

bool Event::IsSignalled() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A pulse's waiters go on too, though the event is reset again.
  return set_ || pulseTickets_ > 0;
}

bool Event::Wait(uint32_t timeoutMs) {
  if (timeoutMs == kInfinite) return WaitFor(std::nullopt);
  // The start is read before the wait is visible to a test driving the clock.
  return WaitFor(TheClock().NowMs() + timeoutMs);
}

bool Event::WaitUntil(uint32_t deadlineMs) {
  return WaitFor(deadlineMs);
}

bool Event::WaitFor(std::optional<uint32_t> deadlineMs) {
  Clock& clock = TheClock();
  const bool manual = clock.IsManual() && deadlineMs;
  // Registered before the own mutex is taken (see ClockWaiterScope).
  std::optional<detail::ClockWaiterScope> clockScope;
  if (manual) clockScope.emplace(static_cast<detail::ClockWaiter*>(this), *deadlineMs);

  std::unique_lock<std::mutex> lock(mutex_);
  const uint64_t myPulse = pulses_;
  ++waiters_;
  // Counted as parked under the event's lock, so a Pulse that follows sees this waiter.
  if (manual) detail::AddParkedWaiters(1);
  bool signalled = false;
  for (;;) {
    // A pulsed waiter takes its ticket even when the event is set by now,
    // so that no ticket is left behind.
    if (pulses_ != myPulse && pulseTickets_ > 0) {
      --pulseTickets_;
      signalled = true;
      break;
    }
    if (set_) {
      if (mode_ == Reset::Auto) set_ = false;
      signalled = true;
      break;
    }
    if (!deadlineMs) {
      cv_.wait(lock);
      continue;
    }
    // Read under the lock: a manual clock's move notifies under it too.
    const int32_t left = static_cast<int32_t>(*deadlineMs - clock.NowMs());
    if (left <= 0) break;
    if (manual)
      cv_.wait(lock);
    else
      cv_.wait_for(lock, std::chrono::milliseconds(left));
  }
  --waiters_;
  if (manual) detail::AddParkedWaiters(-1);
  return signalled;
}

}  // namespace platform
