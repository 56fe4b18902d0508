#pragma once

#include <functional>

// Internal: how timed waits learn that a manual clock has moved.
namespace platform::detail {

// Something blocked on clock time that must re-check its deadline when the clock moves.
class ClockWaiter {
 public:
  virtual void OnClockMoved() = 0;

 protected:
  ~ClockWaiter() = default;
};

// Registered for the length of a scope. Register before taking the waiter's own
// mutex and unregister after leaving it, so that the two locks never nest the other way.
class ClockWaiterScope {
 public:
  explicit ClockWaiterScope(ClockWaiter* waiter);
  ~ClockWaiterScope();
  ClockWaiterScope(const ClockWaiterScope&) = delete;
  ClockWaiterScope& operator=(const ClockWaiterScope&) = delete;

 private:
  ClockWaiter* waiter_;
};

// Blocks until `done` is true, re-checking each time the clock moves.
void WaitForClock(const std::function<bool()>& done);
void NotifyAllClockWaiters();
// Threads parked in a Sleep or a timed wait on a manual clock.
int ClockWaiterCount();
void AddParkedWaiters(int delta);

}  // namespace platform::detail
