// The periodic timer on the manual clock: one callback a period, counted from
// the start, none once stopped.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "platform/time/Clock.h"
#include "platform/time/PeriodicTimer.h"
#include "tests/support/Eventually.h"

namespace {

using testing_support::Eventually;

class PeriodicTimerTest : public ::testing::Test {
 protected:
  void Callback() {
    std::lock_guard<std::mutex> lock(mutex_);
    times_.push_back(platform::NowMs());
  }
  std::vector<uint32_t> Times() {
    std::lock_guard<std::mutex> lock(mutex_);
    return times_;
  }
  // Moves the clock by `ms` once the timer waits for a later time, then
  // waits for the callback count to reach `count`.
  bool Step(uint32_t ms, size_t count) {
    if (!Eventually([&] { return clock->AllSleepersParked(); })) return false;
    clock->Advance(ms);
    return Eventually([&] { return Times().size() == count; });
  }

  platform::ScopedManualClock clock{1000};
  platform::PeriodicTimer timer;
  std::mutex mutex_;
  std::vector<uint32_t> times_;
};

TEST_F(PeriodicTimerTest, CallsBackEveryPeriodFromTheStartAndCatchesUpWhenLate) {
  ASSERT_TRUE(timer.Start(62, [this] { Callback(); }));
  EXPECT_TRUE(timer.Running());
  EXPECT_FALSE(timer.Start(62, [this] { Callback(); })) << "it runs already";
  for (size_t n = 1; n <= 3; ++n) ASSERT_TRUE(Step(62, n));
  // Three periods at once: three callbacks, and the next still on the grid.
  ASSERT_TRUE(Step(3 * 62, 6));
  ASSERT_TRUE(Step(62, 7));
  EXPECT_EQ(Times(), (std::vector<uint32_t>{1062, 1124, 1186, 1372, 1372, 1372, 1434}));
}

TEST_F(PeriodicTimerTest, StopEndsTheCallbacksAndTheTimerStartsAgain) {
  ASSERT_TRUE(timer.Start(50, [this] { Callback(); }));
  ASSERT_TRUE(Step(50, 1));
  timer.Stop();
  EXPECT_FALSE(timer.Running());
  clock->Advance(500);  // no thread is left to call back
  EXPECT_EQ(Times().size(), 1u);
  ASSERT_TRUE(timer.Start(50, [this] { Callback(); }));
  ASSERT_TRUE(Step(50, 2));
  EXPECT_EQ(Times().back(), 1600u);
}

TEST_F(PeriodicTimerTest, RefusesAPeriodOfZeroAndNoCallback) {
  EXPECT_FALSE(timer.Start(0, [this] { Callback(); }));
  EXPECT_FALSE(timer.Start(10, nullptr));
  EXPECT_FALSE(timer.Running());
}

}  // namespace
