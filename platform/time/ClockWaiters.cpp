/*
 * Tracks who is blocked on a manual clock and wakes them when it moves. Two groups are kept under
 * separate locks: registered scopes, which carry a deadline and perhaps a waiter to call, and
 * threads asleep on one shared condition variable. A move of the clock reaches the sleepers first,
 * then the registered waiters.
 */
#include "platform/time/ClockWaiters.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace platform::detail {

namespace {
std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
std::vector<const ClockWaiterScope*>& Registry() {
  static std::vector<const ClockWaiterScope*> v;
  return v;
}
std::mutex g_sleepMutex;
std::condition_variable g_sleepCv;
int g_sleepers = 0;
std::atomic<int> g_parked{0};
}  // namespace

ClockWaiterScope::ClockWaiterScope(ClockWaiter* waiter, uint32_t deadlineMs)
    : waiter_(waiter), deadlineMs_(deadlineMs) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Registry().push_back(this);
}

ClockWaiterScope::~ClockWaiterScope() {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto& v = Registry();
  v.erase(std::find(v.begin(), v.end(), this));
}

void WaitForClock(const std::function<bool()>& done) {
  std::unique_lock<std::mutex> lock(g_sleepMutex);
  ++g_sleepers;
  g_sleepCv.wait(lock, done);
  --g_sleepers;
}

void NotifyAllClockWaiters() {
  { std::lock_guard<std::mutex> lock(g_sleepMutex); }
  // The empty locked block above lets a sleeper that has just found `done` false get into its
  // wait, so this wake-up can't fall between the check and the sleep.
  g_sleepCv.notify_all();
  std::lock_guard<std::mutex> lock(RegistryMutex());
  // Runs under the registry lock, so OnClockMoved must not create or destroy a ClockWaiterScope on
  // this thread.
  for (const ClockWaiterScope* w : Registry())
    if (w->waiter()) w->waiter()->OnClockMoved();
}

int ClockWaiterCount() {
  std::lock_guard<std::mutex> lock(g_sleepMutex);
  return g_sleepers + g_parked.load();
}

bool AllWaitsAhead(uint32_t nowMs) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  if (Registry().empty()) return false;
  for (const ClockWaiterScope* w : Registry()) {
    // The signed difference survives the 32-bit wrap: now 0xFFFFFFF0 against deadline 0x10 gives
    // -32, which is still ahead.
    if (static_cast<int32_t>(nowMs - w->deadlineMs()) >= 0) return false;
    if (w->waiter() && w->waiter()->IsSignalled()) return false;
  }
  return true;
}

void AddParkedWaiters(int delta) {
  g_parked += delta;
}

}  // namespace platform::detail
