#pragma once

#include <cstdint>

// Formats, flags and result codes of the sound device stand-in. The values
// follow the ones the sound code was written against, so its flag words
// (0xE2 for a secondary buffer, looping play) stay as they are.
namespace platform {

// PCM description of a buffer or of the device output (the WAVEFORMATEX shape).
struct WaveFormat {
  uint16_t formatTag = 0;  // 1: PCM, the only kind mixed
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;
};

inline constexpr uint16_t kWaveFormatPcm = 1;

// A PCM format with the derived fields filled in.
inline WaveFormat MakePcmFormat(uint32_t rate, uint16_t bits, uint16_t channels) {
  WaveFormat f;
  f.formatTag = kWaveFormatPcm;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = bits;
  f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.avgBytesPerSec = rate * f.blockAlign;
  f.extraSize = 0;
  return f;
}

using AudioResult = uint32_t;
inline constexpr AudioResult kAudioOk = 0;
inline constexpr AudioResult kAudioInvalidParam = 0x80070057u;
inline constexpr AudioResult kAudioInvalidCall = 0x88780032u;
inline constexpr AudioResult kAudioBadFormat = 0x88780064u;
inline constexpr AudioResult kAudioControlUnavailable = 0x8878001Eu;
inline constexpr AudioResult kAudioNoDriver = 0x88780078u;
inline constexpr AudioResult kAudioOutOfMemory = 0x8007000Eu;

// Buffer description flags.
inline constexpr uint32_t kAudioBufferPrimary = 0x01;
inline constexpr uint32_t kAudioBufferStatic = 0x02;
inline constexpr uint32_t kAudioBufferCtrlFrequency = 0x20;
inline constexpr uint32_t kAudioBufferCtrlPan = 0x40;
inline constexpr uint32_t kAudioBufferCtrlVolume = 0x80;

// Smallest and largest secondary buffer, in bytes.
inline constexpr uint32_t kAudioBufferMinBytes = 4;
inline constexpr uint32_t kAudioBufferMaxBytes = 0x0FFFFFFF;

// Play flags.
inline constexpr uint32_t kAudioPlayLooping = 0x01;

// Lock flags.
inline constexpr uint32_t kAudioLockFromWriteCursor = 0x01;
inline constexpr uint32_t kAudioLockEntireBuffer = 0x02;

// Status bits.
inline constexpr uint32_t kAudioStatusPlaying = 0x01;
inline constexpr uint32_t kAudioStatusLooping = 0x04;

// Volumes, hundredths of a decibel.
inline constexpr int32_t kAudioVolumeMin = -10000;  // silence
inline constexpr int32_t kAudioVolumeMax = 0;       // the sound as recorded

// Cooperative levels.
inline constexpr uint32_t kAudioLevelNormal = 1;
inline constexpr uint32_t kAudioLevelPriority = 2;

}  // namespace platform
