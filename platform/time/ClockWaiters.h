#pragma once

#include <cstdint>
#include <functional>

// Internal: how timed waits learn that a manual clock has moved.
namespace platform::detail {

// Something blocked on clock time that must re-check its deadline when the clock moves.
class ClockWaiter {
 public:
  virtual void OnClockMoved() = 0;
  // Whether it is set, so that its waiters go on once they run.
  virtual bool IsSignalled() = 0;

 protected:
  ~ClockWaiter() = default;
};

// One wait on manual time until the clock reads `deadlineMs`, registered for
// the length of a scope; `waiter` (null for a plain sleep) is told when the
// clock moves. Register before taking the waiter's own mutex and unregister
// after leaving it, so that the two locks never nest the other way.
class ClockWaiterScope {
 public:
  ClockWaiterScope(ClockWaiter* waiter, uint32_t deadlineMs);
  ~ClockWaiterScope();
  ClockWaiterScope(const ClockWaiterScope&) = delete;
  ClockWaiterScope& operator=(const ClockWaiterScope&) = delete;

  ClockWaiter* waiter() const { return waiter_; }
  uint32_t deadlineMs() const { return deadlineMs_; }

 private:
  ClockWaiter* waiter_;
  uint32_t deadlineMs_;
};

// Blocks until `done` is true, re-checking each time the clock moves.
void WaitForClock(const std::function<bool()>& done);
void NotifyAllClockWaiters();
// Threads parked in a Sleep or a timed wait on a manual clock.
int ClockWaiterCount();
// Whether a wait is registered and every one waits for a time after `nowMs`
// with no signal yet: none that the clock or a signal released is still to run.
bool AllWaitsAhead(uint32_t nowMs);
void AddParkedWaiters(int delta);

}  // namespace platform::detail
