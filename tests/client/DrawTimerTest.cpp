// The frame timer under the manual clock: DrawTimerProc's spacing of the
// pulses, the 62 ms timer that calls it, and the quit that stops it first.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "client/loop/DrawTimer.h"
#include "core/ThreadControl.h"
#include "platform/time/Clock.h"
#include "tests/support/Eventually.h"

namespace {

using platform::Event;
using testing_support::Eventually;

// Moves a manual clock by hand and checks when the frame timer pulses the drawing event, first
// through direct calls of DrawTimerProc, then through the timer that StartDrawTimer starts. The
// time of the last pulse outlives a case, so PulseAt pins it before anything is measured.
class DrawTimerTest : public ::testing::Test {
 protected:
  void SetUp() override { TheThreadControl.ResetForTest(); }
  void TearDown() override {
    CloseDrawScreenEvent();
    TheThreadControl.ResetForTest();
  }
  // Whatever came before, the last pulse is at `ms` afterwards.
  void PulseAt(uint32_t ms) {
    // Two calls are enough from any state: if the first comes less than 59 ms after the old pulse
    // and does nothing, the second comes 100 ms later and pulses.
    clock->Set(ms - 100);
    DrawTimerProc();
    clock->Set(ms);
    DrawTimerProc();
    ASSERT_EQ(LastDrawPulseMs(), ms);
  }

  platform::ScopedManualClock clock;
};

TEST_F(DrawTimerTest, PulsesWhenAtLeast59MsPassedSinceTheLastPulseAcrossTheWrap) {
  struct Case {
    uint32_t lastPulse;
    uint32_t now;
    bool pulses;
  };
  // Across the wrap, 0xFFFFFFF0 to 0x2B is 16 + 43 = 59 ms and pulses, while 0x2A makes 58 and
  // does not.
  const Case cases[] = {
      {1000, 1062, true},         {1062, 1120, false}, {1062, 1182, true},
      {1000, 1059, true},         {1000, 1058, false}, {0xFFFFFFF0u, 0x2B, true},
      {0xFFFFFFF0u, 0x2A, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.lastPulse << " then " << c.now);
    PulseAt(c.lastPulse);
    auto event = std::make_shared<Event>(Event::Reset::Manual);
    DrawScreenEvent = event;
    bool released = false;
    std::thread waiter([&] { released = event->Wait(100000); });
    // A pulse leaves the event reset, so a waiter not yet parked would miss it and wait on, as
    // nothing moves the clock further.
    ASSERT_TRUE(clock->WaitForSleepers(1));
    clock->Set(c.now);
    DrawTimerProc();
    EXPECT_EQ(LastDrawPulseMs(), c.pulses ? c.now : c.lastPulse);
    if (!c.pulses) event->Set();  // the waiter would otherwise wait on
    waiter.join();
    EXPECT_TRUE(released);
    EXPECT_FALSE(event->IsSet() && c.pulses) << "a pulse leaves the event reset";
    DrawScreenEvent = nullptr;
  }
}

TEST_F(DrawTimerTest, SixHundredTwentyMsPulseTenTimesAndNoneAfterTheQuit) {
  PulseAt(9000);
  clock->Set(10000);
  ASSERT_TRUE(StartDrawTimer());
  ASSERT_TRUE(DrawScreenEvent.load());
  EXPECT_FALSE(DrawScreenEvent.load()->IsSet());
  for (uint32_t n = 1; n <= 10; ++n) {
    // The timer has to be asleep again before the clock moves, or its next period would start from
    // the later time.
    ASSERT_TRUE(Eventually([&] { return clock->AllSleepersParked(); }));
    clock->Advance(kDrawTimerPeriodMs);
    ASSERT_TRUE(Eventually([&] { return LastDrawPulseMs() == 10000 + n * 62; })) << n;
  }
  // Keeps the event alive for the check below, since the quit clears DrawScreenEvent.
  const std::shared_ptr<Event> event = DrawScreenEvent.load();
  TheThreadControl.Quit();
  EXPECT_FALSE(DrawTimerRunning());
  EXPECT_FALSE(DrawScreenEvent.load());
  EXPECT_TRUE(event->IsSet()) << "the quit ends the drawing thread's wait";
  for (int i = 0; i < 10; ++i) clock->Advance(kDrawTimerPeriodMs);
  EXPECT_EQ(LastDrawPulseMs(), 10620u);
}

}  // namespace
