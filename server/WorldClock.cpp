/*
 * Keeps the game's time by adding up scaled real milliseconds and splits a count of game seconds
 * into calendar fields.
 */
#include "server/WorldClock.h"

WorldClock::WorldClock(uint64_t startGameSeconds, uint32_t nowMs)
    : startSeconds_(startGameSeconds), lastMs_(nowMs) {}

uint64_t WorldClock::GameSeconds(uint32_t nowMs) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Unsigned subtraction survives one wrap: from 0xFFFFFFF0 to 0x10 it gives 32.
  const uint32_t elapsed = nowMs - lastMs_;
  lastMs_ = nowMs;
  // Summed in milliseconds, so that the part below a second is not lost between calls.
  gameMs_ += uint64_t{elapsed} * kGameSecondsPerRealSecond;
  return startSeconds_ + gameMs_ / 1000;
}

GameTime WorldClock::TimeAt(uint64_t s) {
  GameTime t;
  t.second = static_cast<uint8_t>(s % 60);
  t.minute = static_cast<uint8_t>(s / 60 % 60);
  t.hour = static_cast<uint8_t>(s / 3600 % 24);
  t.dayOfWeek = static_cast<uint8_t>(s / kSecondsPerDay % 7);
  t.week = static_cast<uint8_t>(s / (kSecondsPerDay * 7) % 4);
  t.month = static_cast<uint8_t>(s / (kSecondsPerDay * 28) % 12);
  t.year = static_cast<uint16_t>(s / kSecondsPerYear);
  return t;
}

uint64_t WorldClock::FromWallClock(int64_t unixSeconds) {
  return unixSeconds < 0 ? 0 : static_cast<uint64_t>(unixSeconds) * kGameSecondsPerRealSecond;
}

uint64_t WorldClock::AtHour(uint64_t gameSeconds, uint8_t hour) {
  // Second 100000 at hour 6: 100000 - 13600 + 21600 = 108000.
  return gameSeconds - gameSeconds % kSecondsPerDay + uint64_t{hour % 24u} * 3600;
}
