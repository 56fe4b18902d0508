#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/time/Clock.h"

namespace testing_support {

// A clock whose sleeps return at once, moving its time on by what was asked;
// a test sees every sleep (and may look at the world at that moment). Other
// threads may read it and sleep on it meanwhile.
class InstantClock final : public platform::Clock {
 public:
  explicit InstantClock(uint32_t startMs = 1000) : previous_(&platform::TheClock()), now_(startMs) {
    platform::SetClock(this);
  }
  ~InstantClock() override { platform::SetClock(previous_); }
  InstantClock(const InstantClock&) = delete;
  InstantClock& operator=(const InstantClock&) = delete;

  uint32_t NowMs() override { return now_.load(); }
  uint64_t Counter() override { return uint64_t(now_.load()) * 1000; }
  uint64_t CounterFrequency() override { return 1000000; }
  void Sleep(uint32_t ms) override {
    {
      const std::lock_guard<std::mutex> guard(mutex_);
      sleeps_.push_back(ms);
    }
    if (onSleep_) onSleep_(ms);
    now_ += ms;
  }

  // Moves time on without a sleep, or to a reading (wrapping forward).
  void Advance(uint32_t ms) { now_ += ms; }
  void Set(uint32_t nowMs) { now_ = nowMs; }

  std::vector<uint32_t> Sleeps() const {
    const std::lock_guard<std::mutex> guard(mutex_);
    return sleeps_;
  }
  void OnSleep(std::function<void(uint32_t)> f) { onSleep_ = std::move(f); }

 private:
  platform::Clock* previous_;
  std::atomic<uint32_t> now_;
  mutable std::mutex mutex_;
  std::vector<uint32_t> sleeps_;
  std::function<void(uint32_t)> onSleep_;
};

}  // namespace testing_support
