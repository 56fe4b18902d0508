#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/process/DebugOutput.h"
#include "platform/threads/Event.h"
#include "platform/threads/Thread.h"
#include "platform/time/Clock.h"
#include "tests/support/Eventually.h"

namespace {

using testing_support::Eventually;

using platform::Event;

TEST(Event, AutoResetWakesOneWaiterPerSet) {
  Event event(Event::Reset::Auto);
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i)
    waiters.emplace_back([&] {
      event.Wait();
      ++woken;
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  event.Set();
  ASSERT_TRUE(Eventually([&] { return woken == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(woken, 1);
  event.Set();
  ASSERT_TRUE(Eventually([&] { return woken == 2; }));
  event.Set();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woken, 3);
  EXPECT_FALSE(event.IsSet());
}

TEST(Event, PulseOnAManualEventReleasesThePresentWaitersAndLeavesItReset) {
  platform::ScopedManualClock clock;
  Event event(Event::Reset::Manual);
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i)
    waiters.emplace_back([&] {
      if (event.Wait(1000)) ++woken;
    });
  ASSERT_TRUE(clock->WaitForSleepers(3));
  event.Pulse();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woken, 3);
  EXPECT_FALSE(event.IsSet());
  // A waiter that arrives after the pulse is not released by it.
  std::thread late([&] { EXPECT_FALSE(event.Wait(50)); });
  ASSERT_TRUE(clock->WaitForSleepers(1));
  clock->Advance(51);
  late.join();
}

TEST(Event, PulseOnAnAutoEventReleasesOneWaiter) {
  Event event(Event::Reset::Auto);
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 2; ++i)
    waiters.emplace_back([&] {
      if (event.Wait()) ++woken;
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  event.Pulse();
  ASSERT_TRUE(Eventually([&] { return woken == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(woken, 1);
  event.Set();
  for (auto& t : waiters) t.join();
}

TEST(Event, TimedWaitFollowsTheManualClock) {
  platform::ScopedManualClock clock(100);
  Event event(Event::Reset::Manual);
  std::atomic<bool> done{false};
  std::thread waiter([&] {
    EXPECT_FALSE(event.Wait(500));
    done = true;
  });
  ASSERT_TRUE(clock->WaitForSleepers(1));
  clock->Advance(499);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(done) << "no real time may end a manual-clock wait";
  clock->Advance(1);
  waiter.join();
  EXPECT_TRUE(done);
}

TEST(ManualClock, StepsAcrossTheWrapAndTimeOutsHold) {
  platform::ScopedManualClock clock(0xFFFFFF00u);
  const uint32_t stamp = platform::NowMs();
  clock->Advance(0x100);  // wraps to 0
  EXPECT_EQ(platform::NowMs(), 0u);
  EXPECT_TRUE(platform::HasElapsed(platform::NowMs(), stamp, 0xFF));
  EXPECT_FALSE(platform::HasElapsed(platform::NowMs(), stamp, 0x100));
  clock->Advance(1);
  EXPECT_TRUE(platform::HasElapsed(platform::NowMs(), stamp, 0x100));
  clock->Set(5);
  EXPECT_EQ(platform::NowMs(), 5u);
}

TEST(Thread, SleepsOnTheManualClockAndJoinsWithATimeOut) {
  platform::ScopedManualClock clock;
  platform::Thread thread;
  std::atomic<bool> woke{false};
  ASSERT_TRUE(thread.Start([&] {
    platform::SleepMs(20);
    woke = true;
  }));
  EXPECT_NE(thread.Id(), 0u);
  EXPECT_NE(thread.Id(), platform::CurrentThreadId());
  ASSERT_TRUE(clock->WaitForSleepers(1));
  EXPECT_FALSE(thread.Join(30));  // real time does not move the manual clock
  clock->Advance(20);
  EXPECT_TRUE(thread.Join(2000));
  EXPECT_TRUE(woke);
  EXPECT_FALSE(thread.Running());
}

TEST(DebugOutput, CapturesWhatIsWritten) {
  platform::DebugOutputCapture capture;
  platform::OutputDebugText("missing tile 12\n");
  platform::OutputDebugText("load Orc.vsf\n");
  EXPECT_EQ(capture.Texts().size(), 2u);
  EXPECT_EQ(capture.All(), "missing tile 12\nload Orc.vsf\n");
}

}  // namespace
