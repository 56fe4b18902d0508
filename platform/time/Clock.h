#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace platform {

// The one source of "now" for the whole client. Milliseconds wrap at 32 bits,
// as the multimedia timer's do, so every time-out is written as an unsigned
// difference: (now - stamp) > limit.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint32_t NowMs() = 0;
  // High-resolution counter and its ticks per second (performance counter).
  virtual uint64_t Counter() = 0;
  virtual uint64_t CounterFrequency() = 0;
  // Blocks the calling thread until `ms` of this clock's time have passed.
  virtual void Sleep(uint32_t ms) = 0;
  // A manual clock never moves by itself: timed waits then wait for a tick.
  virtual bool IsManual() const { return false; }
};

// Steady system time.
class RealClock final : public Clock {
 public:
  uint32_t NowMs() override;
  uint64_t Counter() override;
  uint64_t CounterFrequency() override;
  void Sleep(uint32_t ms) override;
};

// A clock that only moves when a test advances it. Sleepers and timed waits
// wake when it passes their deadline.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(uint32_t startMs = 0);
  uint32_t NowMs() override;
  uint64_t Counter() override;           // microseconds of manual time
  uint64_t CounterFrequency() override;  // 1,000,000
  void Sleep(uint32_t ms) override;
  bool IsManual() const override { return true; }

  void Advance(uint32_t ms);
  void Set(uint32_t nowMs);
  // Number of threads currently blocked in a Sleep or a timed wait.
  int Sleepers() const;
  // Waits (in real time, at most `realTimeoutMs`) until at least `count` threads
  // sleep or wait on the clock; lets a test advance time once its threads are parked.
  bool WaitForSleepers(int count, uint32_t realTimeoutMs = 10000) const;
  // Whether a thread waits on the clock and every such thread waits for a
  // time still ahead: none that a move of the clock or a signal released is
  // yet to run.
  bool AllSleepersParked();
  // Advances `stepMs` at a time until `done` holds, each step once all
  // sleepers are parked, so that the clock never runs ahead of a thread the
  // machine is slow to run; false when `done` still does not hold after
  // `realTimeoutMs` of real time.
  bool AdvanceUntil(const std::function<bool()>& done, uint32_t stepMs,
                    uint32_t realTimeoutMs = 10000);
  // Advances in `stepMs` steps until `ms` have passed, letting woken threads run
  // between steps (a real pause of `yieldUs` microseconds per step).
  void AdvanceInSteps(uint32_t ms, uint32_t stepMs, uint32_t yieldUs = 200);

 private:
  std::atomic<uint64_t> totalUs_{0};  // manual time since construction
  uint32_t startMs_;
};

// The clock in force. Defaults to a RealClock; tests install a ManualClock.
Clock& TheClock();
// Installs `clock` (nullptr restores the real clock). The clock must outlive its use.
void SetClock(Clock* clock);

// timeGetTime of the game: shorthand for TheClock().NowMs().
inline uint32_t NowMs() {
  return TheClock().NowMs();
}

// True when more than `limitMs` have passed from `stampMs` to `nowMs`, across the wrap.
inline bool HasElapsed(uint32_t nowMs, uint32_t stampMs, uint32_t limitMs) {
  return static_cast<uint32_t>(nowMs - stampMs) > limitMs;
}

// True when `whenMs` is at or before `nowMs`, for times less than half the
// clock's range apart (so right across the wrap).
inline bool IsDue(uint32_t nowMs, uint32_t whenMs) {
  return static_cast<int32_t>(nowMs - whenMs) >= 0;
}

// Wakes every thread that waits on clock time (timed waits and sleeps) so they
// re-check their deadline; called when the manual clock moves.
void NotifyClockWaiters();

// Installs a ManualClock for the lifetime of the scope (tests).
class ScopedManualClock {
 public:
  explicit ScopedManualClock(uint32_t startMs = 0);
  ~ScopedManualClock();
  ScopedManualClock(const ScopedManualClock&) = delete;
  ScopedManualClock& operator=(const ScopedManualClock&) = delete;
  ManualClock& clock() { return clock_; }
  ManualClock* operator->() { return &clock_; }

 private:
  ManualClock clock_;
};

}  // namespace platform
