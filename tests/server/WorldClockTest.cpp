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

TEST(WorldClock, AServerStartedAtAnHourBeginsItsDayThereAndTheDayStillTurns) {
  // At 2021-06-01 00:57:28 UTC the wall clock's game day stands at 22:59:12.
  const int64_t wall = 1622509048;
  const uint64_t fromWall = WorldClock::FromWallClock(wall);
  const GameTime night = WorldClock::TimeAt(fromWall);
  ASSERT_EQ(night.hour, 22);
  ASSERT_EQ(night.minute, 59);
  const struct {
    uint8_t hour;
    uint8_t expected;
  } cases[] = {{10, 10}, {0, 0}, {23, 23}, {34, 10}};
  for (const auto& c : cases) {
    const GameTime t = WorldClock::TimeAt(WorldClock::AtHour(fromWall, c.hour));
    // The same day of the calendar, at the hour sharp.
    EXPECT_EQ(t, (GameTime{0, 0, c.expected, night.dayOfWeek, night.week, night.month, night.year}))
        << int(c.hour);
  }
  // From mid-morning the clock goes on as ever: a real hour is the next day's.
  WorldClock clock(WorldClock::AtHour(fromWall, 10), 5000);
  EXPECT_EQ(clock.Now(5000 + 150 * 1000).hour, 11);  // 2.5 real minutes: an hour
  const GameTime nextDay = clock.Now(5000 + 3600 * 1000);
  EXPECT_EQ(nextDay.hour, 10);
  EXPECT_EQ(nextDay.dayOfWeek, (night.dayOfWeek + 1) % 7);
}

}  // namespace
