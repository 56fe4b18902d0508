#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/time/Clock.h"

namespace testing_support {

// A clock whose sleeps return at once, moving its time on by what was asked;
// a test sees every sleep (and may look at the world at that moment).
class InstantClock final : public platform::Clock {
 public:
  explicit InstantClock(uint32_t startMs = 1000) : previous_(&platform::TheClock()), now_(startMs) {
    platform::SetClock(this);
  }
  ~InstantClock() override { platform::SetClock(previous_); }
  InstantClock(const InstantClock&) = delete;
  InstantClock& operator=(const InstantClock&) = delete;

  uint32_t NowMs() override { return now_; }
  uint64_t Counter() override { return uint64_t(now_) * 1000; }
  uint64_t CounterFrequency() override { return 1000000; }
  void Sleep(uint32_t ms) override {
    sleeps_.push_back(ms);
    if (onSleep_) onSleep_(ms);
    now_ += ms;
  }

  // Moves time on without a sleep, or to a reading (wrapping forward).
  void Advance(uint32_t ms) { now_ += ms; }
  void Set(uint32_t nowMs) { now_ = nowMs; }

  const std::vector<uint32_t>& Sleeps() const { return sleeps_; }
  void OnSleep(std::function<void(uint32_t)> f) { onSleep_ = std::move(f); }

 private:
  platform::Clock* previous_;
  uint32_t now_;
  std::vector<uint32_t> sleeps_;
  std::function<void(uint32_t)> onSleep_;
};

}  // namespace testing_support
