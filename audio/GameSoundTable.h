#pragma once

#include <array>
#include <cstddef>

#include "audio/SoundObject.h"

// The client's global sounds; a sound id is an index into the table. The
// start-up, the world model and the boxes load entries by name and duplicate
// from them.
inline constexpr size_t kGameSoundCount = 250;

extern std::array<SoundObject, kGameSoundCount> GameSoundTable;

// The sound every box plays a duplicate of when it opens ("Open Box", which
// start-up loads).
inline constexpr size_t kOpenBoxSoundId = 6;
inline SoundObject& OpenBoxSound = GameSoundTable[kOpenBoxSoundId];
