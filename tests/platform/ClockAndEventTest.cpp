#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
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

// The waiters wait on the manual clock with a time-out that never passes, so
// the clock tells when they are parked.
TEST(Event, AutoResetWakesOneWaiterPerSet) {
  platform::ScopedManualClock clock;
  Event event(Event::Reset::Auto);
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i)
    waiters.emplace_back([&] {
      if (event.Wait(1000000)) ++woken;
    });
  ASSERT_TRUE(clock->WaitForSleepers(3));
  for (int set = 1; set <= 3; ++set) {
    event.Set();
    ASSERT_TRUE(Eventually([&] { return woken == set && clock->Sleepers() == 3 - set; }));
    EXPECT_FALSE(event.IsSet()) << "the set was taken by its one waiter";
  }
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woken, 3);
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
  platform::ScopedManualClock clock;
  Event event(Event::Reset::Auto);
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 2; ++i)
    waiters.emplace_back([&] {
      if (event.Wait(1000000)) ++woken;
    });
  ASSERT_TRUE(clock->WaitForSleepers(2));
  event.Pulse();
  ASSERT_TRUE(Eventually([&] { return woken == 1 && clock->Sleepers() == 1; }));
  EXPECT_FALSE(event.IsSet());
  event.Set();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(woken, 2);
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
  // Still parked on the clock: a waiter that had timed out would not be.
  ASSERT_TRUE(clock->WaitForSleepers(1));
  EXPECT_FALSE(done) << "the wait ended before its time-out";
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

// A thread slow to run again after each wake still sees every step: the clock
// moves on only once it waits again, and a wait longer than a step is stepped
// through. Both kinds of wait, a sleep and an event's timed wait.
TEST(ManualClock, AdvanceUntilStepsOnlyWhileEveryWaiterWaitsForALaterTime) {
  for (bool onEvent : {false, true}) {
    SCOPED_TRACE(onEvent);
    platform::ScopedManualClock clock(1000);
    Event never(Event::Reset::Manual);
    std::atomic<int> rounds{0};
    std::thread worker([&] {
      for (int i = 0; i < 4; ++i) {
        if (onEvent)
          never.Wait(30);
        else
          platform::SleepMs(30);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // slow to get going
        ++rounds;
      }
    });
    EXPECT_TRUE(clock->AdvanceUntil([&] { return rounds == 4; }, 10));
    worker.join();
    EXPECT_EQ(platform::NowMs(), 1000u + 4 * 30);
  }
}

// A set or pulsed event releases its waiter before the clock does: no step
// until it ran (a pulse leaves the event reset, but its waiter is released).
TEST(ManualClock, AWaiterASetOrPulsedEventReleasedIsNotParked) {
  for (bool pulse : {false, true}) {
    for (Event::Reset mode : {Event::Reset::Manual, Event::Reset::Auto}) {
      SCOPED_TRACE(std::string(pulse ? "pulse " : "set ") +
                   (mode == Event::Reset::Manual ? "manual" : "auto"));
      platform::ScopedManualClock clock;
      Event event(mode);
      std::thread waiter([&] { EXPECT_TRUE(event.Wait(1000)); });
      ASSERT_TRUE(clock->WaitForSleepers(1));
      EXPECT_TRUE(clock->AllSleepersParked());
      if (pulse)
        event.Pulse();
      else
        event.Set();
      EXPECT_FALSE(clock->AllSleepersParked());
      waiter.join();
      EXPECT_FALSE(clock->AllSleepersParked()) << "no one waits";
    }
  }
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
