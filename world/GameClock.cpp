/*
 * Keeps the game time and turns it into the tint of the game palette. UpdateLight picks three
 * percentages from the player's world and the hour, raises them to the nearby object light and
 * hands them to SetLightPalette, which scales the fader's base palette unless the same tint is
 * already in place. Both take the same recursive lock, so the first can call the second while
 * holding it. Tick and SetTime change the time fields without that lock and do not re-tint by
 * themselves.
 */
#include "world/GameClock.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "core/ClientConfig.h"
#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "graphics/HelpScreen.h"
#include "graphics/PaletteFader.h"
#include "graphics/ScalePalette.h"
#include "net/PacketFields.h"
#include "world/Player.h"
#include "world/WorldTileMap.h"

GameClock TheGameClock;

namespace {

constexpr int32_t kSurface = 0;
constexpr int32_t kDungeons = 1;
constexpr int32_t kCaverns = 2;

struct Light {
  int32_t red, green, blue;
};

// The surface's light at hour h, minute m; false outside 0 to 23.
bool SurfaceLight(int32_t h, int32_t m, Light& light) {
  // On false the light is left as it came in, so UpdateLight goes on with the percentages it had.
  if (h < 0 || h > 23) return false;
  // Each changing hour ends close to where the next begins. At 4:30 red is 25 + 37 * 30 / 60 = 43,
  // the half being dropped; 4:59 gives 61 and 5:00 gives 62.
  if (h <= 3 || h >= 21)
    light = {25, 25, 35};
  else if (h == 4)
    light = {25 + 37 * m / 60, 25 + 30 * m / 60, 35 + 12 * m / 60};
  else if (h == 5)
    light = {62 + 37 * m / 60, 55 + 30 * m / 60, 47 + 12 * m / 60};
  else if (h <= 7)
    light = {100, 85, 60};
  else if (h == 8)
    light = {100, 85 + 7 * m / 60, 60 + 20 * m / 60};
  else if (h == 9)
    light = {100, 92 + 7 * m / 60, 80 + 20 * m / 60};
  else if (h <= 18)
    light = {100, 100, 100};
  else if (h == 19)
    light = {100 - 37 * m / 60, 100 - 37 * m / 60, 100 - 32 * m / 60};
  else
    light = {63 - 37 * m / 60, 63 - 37 * m / 60, 68 - 32 * m / 60};
  return true;
}

// Adds one to `field`; true when it reached `limit` and went back to 0.
bool Advance(std::atomic<int32_t>& field, int32_t limit) {
  // The test is "below the limit", not "equal to it": 75 seconds become 76, so the field goes to 0
  // and carries.
  if (field.fetch_add(1) + 1 < limit) return false;
  field = 0;
  return true;
}

}  // namespace

GameClock::GameClock(PaletteFader& fader, WorldTileMap& tiles) : fader_(fader), tiles_(tiles) {}

GameClock::GameClock() : GameClock(ThePaletteFader, WorldTileMap::Standard()) {}

void GameClock::SetTime(const GameTime& t) {
  second = t.second;
  minute = t.minute;
  hour = t.hour;
  day = t.dayOfWeek;
  week = t.week;
  month = t.month;
  year = t.year;
}

void GameClock::Tick() {
  // The short circuit does the carrying: a field advances only when the one before it wrapped.
  if (!Advance(second, 60) || !Advance(minute, 60) || !Advance(hour, 24) || !Advance(day, 7) ||
      !Advance(week, 4) || !Advance(month, 12))
    return;
  ++year;
}

void GameClock::SetLightRequestHook(LightRequestHook hook) {
  const std::lock_guard<platform::RecursiveLock> guard(lock_);
  hook_ = std::move(hook);
}

void GameClock::UpdateLight(int32_t apply, int32_t force, int32_t evenWhenBusy,
                            std::string_view label, int32_t scale) {
  const std::lock_guard<platform::RecursiveLock> guard(lock_);
  // The hook runs under the lock and before the busy test, so it also sees requests that are then
  // dropped.
  if (hook_) hook_(apply, force, evenWhenBusy, label, scale);
  const bool busy = QuitFlag.load() != 0 || tiles_.Fading() || fader_.IsFading() != 0;
  if (busy && evenWhenBusy == 0) return;

  // Starts from the present percentages, which a world without a case below keeps.
  Light light{red, green, blue};
  switch (ThePlayer.world) {
    case kCaverns:
      light = {15, 15, 15};
      break;
    case kDungeons:
      light = {20, 20, 20};
      break;
    case kSurface:
      SurfaceLight(hour, minute, light);
      break;
    default:
      break;
  }
  const int32_t floor = objectLightMax;
  // With an object light of 60, a cavern's 15 becomes 60; a floor above 100 is cut to 100.
  auto bound = [floor](int32_t percent) { return std::min(std::max(percent, floor), 100); };
  red = bound(light.red);
  green = bound(light.green);
  blue = bound(light.blue);
  SetLightPalette(red, green, blue, apply, force, scale);
}

void GameClock::SetLightPalette(int32_t r, int32_t g, int32_t b, int32_t apply, int32_t force,
                                int32_t scale) {
  const std::lock_guard<platform::RecursiveLock> guard(lock_);
  // Returns before the applied values are recorded, so a change made meanwhile still counts as one
  // after the help closes.
  if (TheHelpScreen.IsShown()) return;
  const uint32_t brightness = TheClientConfig.GammaStep;
  // The scale is not compared, so a call that changes nothing else needs force.
  if (r == appliedRed && g == appliedGreen && b == appliedBlue && brightness == appliedBrightness &&
      force == 0)
    return;
  appliedRed = r;
  appliedGreen = g;
  appliedBlue = b;
  appliedBrightness = brightness;
  std::array<platform::PaletteEntry, platform::kPaletteSize> palette;
  // Scaling from the base palette keeps repeated tints from adding up; 60 percent at scale 50
  // gives 30.
  ScalePalette(palette.data(), fader_.GetBasePalette().data(), r * scale / 100, g * scale / 100,
               b * scale / 100, kKeptEntries);
  fader_.SetGamePalette(palette.data());
  if (apply != 0) {
    TheTraceLog << "* CHANGE PAL!!!\r\n";
    fader_.SetGamePalette(nullptr);
  }
}

void SetLightPalette(int32_t red, int32_t green, int32_t blue, int32_t apply, int32_t force,
                     int32_t scale) {
  TheGameClock.SetLightPalette(red, green, blue, apply, force, scale);
}
