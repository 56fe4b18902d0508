#pragma once

#include <cstdint>

class SoundObject;

namespace box_sound {

// The pause after a box's sound starts, on the clock in force.
inline constexpr uint32_t kPauseMs = 10;

// A box's sound: `copy` becomes a duplicate of `source` at the sound-effects
// volume and plays unless that volume is 0; then the pause. The copy keeps
// playing after the caller returns for as long as the caller keeps it.
void Play(SoundObject& copy, SoundObject& source);

}  // namespace box_sound
