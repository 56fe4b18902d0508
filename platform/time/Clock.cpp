/*
 * Supplies the time through one global clock pointer, which can be switched between the steady
 * system clock and one that moves only when told to. A sleep on the manual clock registers its
 * deadline and blocks until the microsecond total reaches it. Whoever moves that clock adds the
 * time first and notifies the waiters afterwards. The stepping helpers pause in real time, so that
 * woken threads get a chance to run.
 */
#include "platform/time/Clock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/time/ClockWaiters.h"

namespace platform {

namespace {
RealClock g_realClock;
std::atomic<Clock*> g_clock{&g_realClock};
}  // namespace

uint32_t RealClock::NowMs() {
  using namespace std::chrono;
  // The cast keeps the low 32 bits, so the reading wraps after about 49.7 days.
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t RealClock::Counter() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t RealClock::CounterFrequency() {
  return 1'000'000'000ull;
}

void RealClock::Sleep(uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

ManualClock::ManualClock(uint32_t startMs) : startMs_(startMs) {}

uint32_t ManualClock::NowMs() {
  // Added in 64 bits and then cut: a start of 4294967290 reads 4 after 10 ms.
  return static_cast<uint32_t>(startMs_ + totalUs_.load() / 1000);
}

uint64_t ManualClock::Counter() {
  return static_cast<uint64_t>(startMs_) * 1000 + totalUs_.load();
}

uint64_t ManualClock::CounterFrequency() {
  return 1'000'000ull;
}

void ManualClock::Sleep(uint32_t ms) {
  const uint64_t startUs = totalUs_.load();
  // The deadline stays in 64-bit microseconds, so the test below needs no care for the wrap; only
  // the registered reading is cut to 32 bits.
  const uint64_t deadline = startUs + static_cast<uint64_t>(ms) * 1000;
  const detail::ClockWaiterScope scope(nullptr, static_cast<uint32_t>(startMs_ + deadline / 1000));
  detail::WaitForClock([&] { return totalUs_.load() >= deadline; });
}

void ManualClock::Advance(uint32_t ms) {
  // The time must be added before the notice, or a woken thread would check the old time and wait
  // again.
  totalUs_ += static_cast<uint64_t>(ms) * 1000;
  NotifyClockWaiters();
}

// On a clock that reads 100, setting 50 advances by 4294967246 ms.
void ManualClock::Set(uint32_t nowMs) {
  // Moves forward to the given reading, wrapping if needed: manual time never runs back.
  Advance(static_cast<uint32_t>(nowMs - NowMs()));
}

int ManualClock::Sleepers() const {
  return detail::ClockWaiterCount();
}

bool ManualClock::WaitForSleepers(int count, uint32_t realTimeoutMs) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
  while (detail::ClockWaiterCount() < count) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

bool ManualClock::AllSleepersParked() {
  return detail::AllWaitsAhead(NowMs());
}

bool ManualClock::AdvanceUntil(const std::function<bool()>& done, uint32_t stepMs,
                               uint32_t realTimeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
  // The condition is tested before the time limit, so one that already holds returns true without
  // moving the clock.
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    if (AllSleepersParked())
      Advance(stepMs);
    else
      std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

void ManualClock::AdvanceInSteps(uint32_t ms, uint32_t stepMs, uint32_t yieldUs) {
  // A step of 0 would never use up the time. The last step is cut to fit: 25 ms in steps of 10 go
  // as 10, 10 and 5.
  if (stepMs == 0) stepMs = 1;
  while (ms > 0) {
    const uint32_t step = ms < stepMs ? ms : stepMs;
    Advance(step);
    ms -= step;
    std::this_thread::sleep_for(std::chrono::microseconds(yieldUs));
  }
}

Clock& TheClock() {
  return *g_clock.load();
}

void SetClock(Clock* clock) {
  g_clock.store(clock ? clock : &g_realClock);
  NotifyClockWaiters();
}

void NotifyClockWaiters() {
  detail::NotifyAllClockWaiters();
}

ScopedManualClock::ScopedManualClock(uint32_t startMs) : clock_(startMs) {
  SetClock(&clock_);
}

// Runs before clock_ is destroyed, so the global pointer doesn't outlive it. The real clock comes
// back, even if another one was installed before this scope.
ScopedManualClock::~ScopedManualClock() {
  SetClock(nullptr);
}

}  // namespace platform
