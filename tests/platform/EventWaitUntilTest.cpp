#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/threads/Event.h"
#include "platform/time/Clock.h"

namespace {

using platform::Event;

TEST(EventWaitUntil, EndsAtTheDeadlineEvenWhenTheClockMovedBeforeTheWait) {
  platform::ScopedManualClock clock(0xFFFFFFF0u);  // the deadline lies past the wrap
  Event event(Event::Reset::Auto);
  const uint32_t deadline = clock->NowMs() + 100;
  // The clock already moved 60 of the 100 ms before the wait begins.
  clock->Advance(60);
  std::atomic<int> result{-1};
  std::thread waiter([&] { result = event.WaitUntil(deadline) ? 1 : 0; });
  ASSERT_TRUE(clock->WaitForSleepers(1));
  clock->Advance(39);
  ASSERT_TRUE(clock->WaitForSleepers(1));  // still parked: the deadline has not passed
  EXPECT_EQ(result, -1);
  clock->Advance(1);
  waiter.join();
  EXPECT_EQ(result, 0);
  // A deadline already passed returns at once; a set event is taken first.
  EXPECT_FALSE(event.WaitUntil(deadline));
  event.Set();
  EXPECT_TRUE(event.WaitUntil(deadline));
  EXPECT_FALSE(event.IsSet());
}

TEST(EventWaitUntil, ASetWakesTheWaiterBeforeTheDeadline) {
  platform::ScopedManualClock clock;
  Event event(Event::Reset::Manual);
  std::atomic<int> result{-1};
  std::thread waiter([&] { result = event.WaitUntil(1000) ? 1 : 0; });
  ASSERT_TRUE(clock->WaitForSleepers(1));
  event.Set();
  waiter.join();
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(event.IsSet());
}

}  // namespace
