#pragma once

#include <atomic>
#include <cstdint>

// The client's settings record. The start-up fills it from the settings
// store; every thread reads it without a lock.
struct ClientConfig {
  // An object's name label shows only once this many ms have passed since it was set.
  std::atomic<uint32_t> nameLabelDelay{300};
  // Sound-effect volume 0 to 10 ("SoundVolume"); 0 is silent.
  std::atomic<uint8_t> soundVolume{10};
  // Brightness 1 to 7 ("GamaCorrection").
  std::atomic<uint8_t> brightness{1};
  // "Dither": copied into the objects' pictures as their translucency flag.
  std::atomic<uint32_t> dither{1};
  // "Debug": not 0 shows the debug texts and messages.
  std::atomic<uint32_t> debug{0};
  // Not 0: the display runs in a window without a flip chain.
  std::atomic<uint32_t> windowed{0};
};

extern ClientConfig TheClientConfig;
