#pragma once

#include <cstdint>
#include <mutex>

#include "net/PacketFields.h"

// The stand-in server's time of day: 24 game hours a real hour. It starts at
// a count of game seconds (from the wall clock, so that the time goes on
// across the server's runs) and moves on by the real milliseconds that pass.
// The calendar is the client's: 60 seconds, 60 minutes, 24 hours, 7 days a
// week, 4 weeks a month, 12 months a year.
class WorldClock {
 public:
  static constexpr uint64_t kGameSecondsPerRealSecond = 24;
  static constexpr uint64_t kSecondsPerDay = 24 * 60 * 60;
  static constexpr uint64_t kSecondsPerYear = kSecondsPerDay * 7 * 4 * 12;

  // `nowMs` is the clock reading (32-bit milliseconds) the count belongs to.
  WorldClock(uint64_t startGameSeconds, uint32_t nowMs);

  // The game seconds at a later reading (it wraps forward); at least once
  // every 49 days, so that no wrap goes unseen.
  uint64_t GameSeconds(uint32_t nowMs);
  GameTime Now(uint32_t nowMs) { return TimeAt(GameSeconds(nowMs)); }

  static GameTime TimeAt(uint64_t gameSeconds);
  // Where a server starting at a wall-clock time (seconds since 1970) begins.
  static uint64_t FromWallClock(int64_t unixSeconds);
  // The same game day at `hour` o'clock sharp (0 to 23; a later hour counts
  // modulo 24), so that a server can start its day at a chosen hour.
  static uint64_t AtHour(uint64_t gameSeconds, uint8_t hour);

 private:
  std::mutex mutex_;
  uint64_t startSeconds_;
  uint64_t gameMs_ = 0;  // game milliseconds since the start
  uint32_t lastMs_;
};
