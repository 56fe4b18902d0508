/*
 * Checks ThreadTimeStats, which adds up the time threads spend in numbered sections and prints it
 * as a report. Threads and sections can be named while timing is off, but BeginSection and
 * EndSection count only after Enable. A manual clock and a fixed local date make the times and the
 * report text exact.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/ThreadTimeStats.h"
#include "platform/time/Clock.h"
#include "platform/time/LocalTime.h"

namespace {

TEST(ThreadTimeStats, WithTimingOffSectionsDoNothing) {
  ThreadTimeStats stats;
  ASSERT_EQ(stats.RegisterThread(7, "Message Thread"), 1);
  EXPECT_EQ(stats.BeginSection(7, 3), 1);
  EXPECT_EQ(stats.EndSection(7, 3), 1);
  // Neither the unknown thread nor the section number 500 is refused while timing is off, and
  // thread 99 is not given a slot either.
  EXPECT_EQ(stats.BeginSection(99, 500), 1);  // not even checked
  EXPECT_EQ(stats.SectionHits(7, 3), 0u);
  EXPECT_EQ(stats.ThreadName(99), "");
}

TEST(ThreadTimeStats, SlotsAndNamesAreBounded) {
  ThreadTimeStats stats;
  // Ten threads fill the table, so the eleventh is refused.
  for (uint32_t id = 1; id <= 10; ++id) {
    EXPECT_EQ(stats.RegisterThread(id, "Thread"), 1) << id;
  }
  EXPECT_EQ(stats.RegisterThread(11, "Eleventh"), 0);
  EXPECT_EQ(stats.RegisterThread(0, "Zero"), 0);
  EXPECT_EQ(stats.RegisterThread(12, nullptr), 0);

  // A fresh object, since the first has no slot left. Names of 40 characters are cut to 31, and
  // section numbers run from 0 to 199.
  ThreadTimeStats names;
  const std::string forty(40, 'n');
  ASSERT_EQ(names.RegisterThread(5, forty.c_str()), 1);
  EXPECT_EQ(names.ThreadName(5), std::string(31, 'n'));
  EXPECT_EQ(names.NameSection(5, 199, forty.c_str()), 1);
  EXPECT_EQ(names.SectionName(5, 199), std::string(31, 'n'));
  EXPECT_EQ(names.NameSection(5, 200, "x"), 0);
  // Naming a section does not register its thread, so the unknown thread 6 is refused.
  EXPECT_EQ(names.NameSection(6, 0, "x"), 0);
  EXPECT_EQ(names.NameSection(5, 0, nullptr), 0);
}

TEST(ThreadTimeStats, SectionsAddUpTheCounterAndUnknownThreadsAreUndefined) {
  platform::ScopedManualClock clock;
  ThreadTimeStats stats;
  stats.Enable();
  EXPECT_EQ(stats.BeginSection(42, 200), 0);
  EXPECT_EQ(stats.EndSection(42, 200), 0);
  EXPECT_EQ(stats.EndSection(42, 1), 0);  // unknown thread
  // BeginSection, unlike EndSection, gives an unknown thread a slot under the name "Undefined".
  EXPECT_EQ(stats.BeginSection(42, 1), 1);
  EXPECT_EQ(stats.ThreadName(42), "Undefined");
  clock->Advance(125);
  EXPECT_EQ(stats.EndSection(42, 1), 1);
  EXPECT_EQ(stats.EndSection(42, 1), 1);  // not running: nothing added
  EXPECT_DOUBLE_EQ(stats.SectionSeconds(42, 1), 0.125);
  EXPECT_EQ(stats.SectionHits(42, 1), 1u);

  // With every slot taken an unknown thread is not timed.
  for (uint32_t id = 100; id < 109; ++id) stats.RegisterThread(id, "t");
  // Thread 42 and the nine ids from 100 to 108 hold all ten slots. The call still returns 1, so
  // the result does not tell whether the section is being timed.
  EXPECT_EQ(stats.BeginSection(500, 1), 1);
  EXPECT_EQ(stats.ThreadName(500), "");
}

TEST(ThreadTimeStats, TheReport) {
  platform::ScopedManualClock clock(1000);
  platform::ScopedLocalTime date({2026, 3, 7, 9, 5, 4});
  ThreadTimeStats stats;
  stats.RegisterThread(7, "Message Thread");
  stats.RegisterThread(9, "Packet Thread");
  stats.RegisterThread(11, "Idle");
  stats.NameSection(7, 3, "Draw");
  stats.Enable();
  for (int i = 0; i < 2; ++i) {
    stats.BeginSection(7, 3);
    clock->Advance(250);
    stats.EndSection(7, 3);
  }
  stats.BeginSection(9, 0);
  clock->Advance(1500);
  stats.EndSection(9, 0);
  stats.BeginSection(9, 1);  // never ended: no time, not listed
  clock->Advance(250);
  stats.Disable();

  // The clock moves 250 + 250 + 1500 + 250 = 2250 ms while timing is on, hence the log time. In
  // brackets stand the share of the thread's total, the share of all threads' totals (0.5 of 2.0
  // is 25%), the hits and the average per hit (0.5 / 2 = 0.25). An unnamed section prints blanks,
  // and a thread without times is still listed.
  const std::string expected =
      "March 7 2026 9:05:04 (Log Time 2.2500 Seconds)  -  Thread Time Statistics\r\n"
      "\r\nMessage Thread                   [ID:7]\tTotal: 0.5000 seconds\r\n\r\n"
      "\tDraw                             [ID:3]\t0.5000 seconds [100.00% <> 25.00%, 2 -> "
      "0.2500000000]\r\n"
      "\r\nPacket Thread                    [ID:9]\tTotal: 1.5000 seconds\r\n\r\n"
      "\t                                 [ID:0]\t1.5000 seconds [100.00% <> 75.00%, 1 -> "
      "1.5000000000]\r\n"
      "\r\nIdle                             [ID:11]\tTotal: 0.0000 seconds\r\n\r\n";
  EXPECT_EQ(stats.Report(), expected);

  char buffer[1024];
  // Filled with a non-zero byte so that the string's end has to come from WriteReport.
  std::memset(buffer, 'x', sizeof(buffer));
  EXPECT_EQ(stats.WriteReport(buffer, sizeof(buffer)), 0);
  EXPECT_EQ(std::string(buffer), expected);

  // Too small: nothing copied, the length needed + 10.
  char one[1] = {'x'};
  EXPECT_EQ(stats.WriteReport(one, 1), static_cast<int>(expected.size()) + 10);
  EXPECT_EQ(one[0], 'x');
  std::memset(buffer, 'x', sizeof(buffer));
  // A size equal to the text's length leaves no room for the closing zero, so it is refused; one
  // more byte, below, is just enough.
  EXPECT_EQ(stats.WriteReport(buffer, static_cast<uint16_t>(expected.size())),
            static_cast<int>(expected.size()) + 10);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(stats.WriteReport(buffer, static_cast<uint16_t>(expected.size() + 1)), 0);
  EXPECT_EQ(std::string(buffer), expected);
}

}  // namespace
