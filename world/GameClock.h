#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/threads/RecursiveLock.h"

class PaletteFader;
struct GameTime;
class WorldTileMap;

// The in-game time of day and the daylight it gives: the whole palette is
// scaled by three percentages chosen by the player's world and, on the
// surface, by the hour, never darker than the strongest object light near
// the player. The server sets the time, the maintenance thread ticks it.
//
// Light updates come from several threads, not always under the world lock:
// UpdateLight takes the clock's own lock (after the world lock, before the
// fader's). The time and light fields are atomic for the readers without it.
class GameClock {
 public:
  // The last palette entries, which the interface draws with, keep their colours.
  static constexpr int kKeptEntries = 6;

  explicit GameClock(PaletteFader& fader, WorldTileMap& tiles);
  GameClock();
  virtual ~GameClock() = default;
  GameClock(const GameClock&) = delete;
  GameClock& operator=(const GameClock&) = delete;

  // One in-game second. A field at or past its limit carries, so a value
  // from the server past its range cannot freeze the clock.
  void Tick();
  // The time the server sent.
  void SetTime(const GameTime& t);

  // Recomputes the percentages and re-tints the game palette, which goes to
  // the display at once when `apply` is set. Nothing happens while the
  // client quits or a fade runs, unless `evenWhenBusy`; an unchanged result
  // re-tints only with `force`. The colours are scaled by scale / 100 more.
  // The label names the caller and is not used.
  void UpdateLight(int32_t apply, int32_t force, int32_t evenWhenBusy, std::string_view label,
                   int32_t scale);
  // The palette step of UpdateLight: nothing while the help is shown.
  void SetLightPalette(int32_t red, int32_t green, int32_t blue, int32_t apply, int32_t force,
                       int32_t scale);

  // Sees every UpdateLight call with its arguments before it runs (none by default).
  using LightRequestHook = std::function<void(int32_t apply, int32_t force, int32_t evenWhenBusy,
                                              std::string_view label, int32_t scale)>;
  void SetLightRequestHook(LightRequestHook hook);

  // Light percentages, 0 to 100 after an update; -1 until the first.
  std::atomic<int32_t> red{-1};
  std::atomic<int32_t> green{-1};
  std::atomic<int32_t> blue{-1};
  std::atomic<int32_t> second{0};
  std::atomic<int32_t> minute{0};
  std::atomic<int32_t> hour{0};
  std::atomic<int32_t> week{0};
  std::atomic<int32_t> day{0};
  std::atomic<int32_t> month{0};
  std::atomic<int32_t> year{0};
  // The strongest and weakest light of the objects near the player (the
  // object list writes them).
  std::atomic<int8_t> objectLightMax{0};
  std::atomic<int8_t> objectLightMin{0};
  // What the game palette was last tinted with (under the clock's lock).
  int32_t appliedRed = 0;
  int32_t appliedGreen = 0;
  int32_t appliedBlue = 0;
  uint32_t appliedBrightness = 0;

 private:
  platform::RecursiveLock lock_;
  PaletteFader& fader_;
  WorldTileMap& tiles_;
  LightRequestHook hook_;
};

extern GameClock TheGameClock;

// TheGameClock's palette step.
void SetLightPalette(int32_t red, int32_t green, int32_t blue, int32_t apply, int32_t force,
                     int32_t scale);
