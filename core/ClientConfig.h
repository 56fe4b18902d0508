#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "core/HotkeyTable.h"
#include "core/NameList.h"

// The client's settings record. The start-up fills it from the settings
// store and "Ignore.Txt" on the main thread before the game threads run;
// the options box and the chat settings change some words later. The game
// threads read its words without a lock, so each one is atomic.
struct ClientConfig {
  // Colour (COLORREF) of the player's own chat packets and the chat line.
  std::atomic<uint32_t> ChatTextColour{48830};
  // An object's overhead text shows only once more than this many ms have
  // passed since it was set.
  std::atomic<uint32_t> TextShowDelay{300};
  // Not 0: no sound at all, and no sound-pack build or check.
  std::atomic<uint32_t> NoMusic{0};
  HotkeyTable Hotkeys;
  // Brightness step 1 to 7 ("GamaCorrection"): which brightness palette.
  std::atomic<uint8_t> GammaStep{1};
  // Music and sound-effect levels 0 to 10; 0 is silent.
  std::atomic<uint8_t> MusicVolume{10};
  std::atomic<uint8_t> SoundVolume{10};
  // Read and kept; nothing uses it.
  std::atomic<uint16_t> Kelbo{20002};
  // World objects drawn dithered.
  std::atomic<uint32_t> Dither{1};
  // kDebugModeOn (only that value) shows the debug texts and messages.
  std::atomic<uint32_t> DebugMode{0};
  // Pages may be sent from the chat line.
  std::atomic<uint32_t> PagesAllowed{0};
  // Shouting allowed and shouts shown.
  std::atomic<uint32_t> Shout{1};
  // A sound announces a page.
  std::atomic<uint32_t> PageSound{1};
  // Music from the CD instead of the sound pack; never stored.
  std::atomic<uint32_t> CDMusic{0};
  // The CD track of each music kind; 0 keeps the kind's own track.
  std::array<std::atomic<uint8_t>, 6> CDTracks{};
  // A double click locks the attack target.
  std::atomic<uint32_t> LockTarget{0};
  // Not 0: the display runs in a window without a flip chain.
  std::atomic<uint32_t> Windowed{0};
  // Senders whose pages and shouts are dropped.
  NameList IgnoreList;

  static constexpr uint32_t kDebugModeOn = 584;

  // Tests: every word as a fresh record has it, no hotkeys and no one ignored.
  void ResetForTest();
};

extern ClientConfig TheClientConfig;
