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
std::vector<ClockWaiter*>& Registry() {
  static std::vector<ClockWaiter*> v;
  return v;
}
std::mutex g_sleepMutex;
std::condition_variable g_sleepCv;
int g_sleepers = 0;
std::atomic<int> g_parked{0};
}  // namespace

ClockWaiterScope::ClockWaiterScope(ClockWaiter* waiter) : waiter_(waiter) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Registry().push_back(waiter_);
}

ClockWaiterScope::~ClockWaiterScope() {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto& v = Registry();
  v.erase(std::find(v.begin(), v.end(), waiter_));
}

void WaitForClock(const std::function<bool()>& done) {
  std::unique_lock<std::mutex> lock(g_sleepMutex);
  ++g_sleepers;
  g_sleepCv.wait(lock, done);
  --g_sleepers;
}

void NotifyAllClockWaiters() {
  { std::lock_guard<std::mutex> lock(g_sleepMutex); }
  g_sleepCv.notify_all();
  std::lock_guard<std::mutex> lock(RegistryMutex());
  for (ClockWaiter* w : Registry()) w->OnClockMoved();
}

int ClockWaiterCount() {
  std::lock_guard<std::mutex> lock(g_sleepMutex);
  return g_sleepers + g_parked.load();
}

void AddParkedWaiters(int delta) {
  g_parked += delta;
}

}  // namespace platform::detail
