#pragma once

#include <cstdint>

#include "audio/SoundBuffer.h"
#include "platform/audio/AudioBuffer.h"

namespace testing_support {

// The device buffer's volume in hundredths of a decibel.
inline int32_t VolumeOf(const SoundBuffer& buffer) {
  int32_t volume = 1;
  buffer.DeviceBuffer()->GetVolume(&volume);
  return volume;
}

// The device buffer's play status bits.
inline uint32_t StatusOf(const SoundBuffer& buffer) {
  uint32_t status = 0;
  buffer.DeviceBuffer()->GetStatus(&status);
  return status;
}

}  // namespace testing_support
