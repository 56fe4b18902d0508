#pragma once

#include <array>
#include <cstddef>

#include "audio/SoundObject.h"

// The client's global sounds; a sound id is an index into the table. The
// start-up, the world model and the boxes load entries by name and duplicate
// from them.
inline constexpr size_t kGameSoundCount = 250;

extern std::array<SoundObject, kGameSoundCount> GameSoundTable;

// The entries start-up loads by name, each a static sound: the one every box
// plays a duplicate of when it opens ("Open Box"), the click of several
// boxes ("Equip") and the page sound, also a thunder ("Vampire Dying").
inline constexpr size_t kOpenBoxSoundId = 6;
inline constexpr size_t kAlertSoundId = 44;
inline constexpr size_t kEquipSoundId = 110;
inline SoundObject& OpenBoxSound = GameSoundTable[kOpenBoxSoundId];
inline SoundObject& AlertSound = GameSoundTable[kAlertSoundId];
inline SoundObject& EquipSound = GameSoundTable[kEquipSoundId];
