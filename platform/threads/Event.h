#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "platform/time/ClockWaiters.h"

namespace platform {

// Win32-style event. A manual-reset event stays set until Reset; an auto-reset
// event releases one waiter per Set and resets itself. Pulse releases the
// threads waiting at that moment (one, for auto-reset) and leaves it reset.
class Event final : private detail::ClockWaiter {
 public:
  enum class Reset { Manual, Auto };
  static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

  explicit Event(Reset mode, bool initiallySet = false);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void ResetEvent();
  void Pulse();
  // True when the event was signalled, false on time-out. The time-out is in
  // the clock's milliseconds (a manual clock must be advanced for it to pass).
  bool Wait(uint32_t timeoutMs = kInfinite);
  // As Wait, until the clock reads `deadlineMs` (across the wrap). A deadline
  // fixed in advance keeps a periodic loop on time however late it starts waiting.
  bool WaitUntil(uint32_t deadlineMs);
  bool IsSet();

 private:
  void OnClockMoved() override;
  bool IsSignalled() override;
  // Waits until signalled or, with a deadline, until the clock reaches it.
  bool WaitFor(std::optional<uint32_t> deadlineMs);

  const Reset mode_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool set_;
  uint64_t pulses_ = 0;   // pulse generation, wakes the waiters present at a Pulse
  int pulseTickets_ = 0;  // auto-reset: how many waiters a pulse may still release
  int waiters_ = 0;
};

}  // namespace platform
