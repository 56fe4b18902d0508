#include <gtest/gtest.h>

#include "server/WorldClock.h"

namespace {

TEST(WorldClock, ARealHourIsAGameDayOnTheClientsCalendar) {
  // 12:15:48 on day 3 of week 2, month 5, year 1001.
  const uint64_t start = 1001 * WorldClock::kSecondsPerYear +
                         (5 * 28 + 2 * 7 + 3) * WorldClock::kSecondsPerDay + 12 * 3600 + 15 * 60 +
                         48;
  EXPECT_EQ(WorldClock::TimeAt(start), (GameTime{48, 15, 12, 3, 2, 5, 1001}));
  // The 32-bit reading wraps on the way.
  WorldClock clock(start, 0xFFFFF000u);
  EXPECT_EQ(clock.GameSeconds(0xFFFFF000u + 999), start + 23);  // 23.976 game seconds
  EXPECT_EQ(clock.GameSeconds(0xFFFFF000u + 1000), start + 24);
  EXPECT_EQ(clock.Now(0xFFFFF000u + 3600 * 1000), (GameTime{48, 15, 12, 4, 2, 5, 1001}));
  // A week's end turns the week, the fourth week's the month, the twelfth month's the year.
  EXPECT_EQ(WorldClock::TimeAt(WorldClock::kSecondsPerDay * 7 - 1),
            (GameTime{59, 59, 23, 6, 0, 0, 0}));
  EXPECT_EQ(WorldClock::TimeAt(WorldClock::kSecondsPerDay * 7), (GameTime{0, 0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(WorldClock::TimeAt(WorldClock::kSecondsPerDay * 28), (GameTime{0, 0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(WorldClock::TimeAt(WorldClock::kSecondsPerYear), (GameTime{0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(WorldClock::FromWallClock(100), 2400u);
  EXPECT_EQ(WorldClock::FromWallClock(-5), 0u);
}

}  // namespace
