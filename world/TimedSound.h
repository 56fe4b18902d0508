#pragma once

#include <cstdint>

#include "audio/SoundObject.h"

// A hit sound that plays a moment after the swing that caused it, and is
// dropped a while after that.
struct TimedSound {
  virtual ~TimedSound() = default;

  uint32_t startTime = 0;  // ms
  SoundObject sound;       // a duplicate
  uint8_t played = 0;
};
