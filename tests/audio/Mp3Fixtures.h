/*
 * Supplies the MP3 decoder tests with two short encoded streams, a stereo sweep and a mono tone,
 * and with the wave header their decoded form should carry. The streams are built on the first
 * call and then shared by reference, so a test that damages one must work on a copy.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/LittleEndian.h"
#include "tools/Mp3Encoder.h"
#include "tools/SoundSynth.h"

namespace testing_support {

// Encoded once per program: libmp3lame takes a while.
inline const std::vector<uint8_t>& StereoStream() {  // MPEG-1, 44100 Hz
  static const std::vector<uint8_t> stream =
      tools::EncodeMp3({44100, 16, 2}, tools::GenerateSweep({44100, 16, 2}, 300, 600, 400), 128);
  return stream;
}

inline const std::vector<uint8_t>& MonoStream() {  // MPEG-2, 22050 Hz
  static const std::vector<uint8_t> stream =
      tools::EncodeMp3({22050, 16, 1}, tools::GenerateTone({22050, 16, 1}, 500, 500), 32);
  return stream;
}

// The 44 bytes a decoded stream begins with, stated field by field.
inline std::vector<uint8_t> ExpectedWaveHeader(uint16_t channels, uint32_t rate,
                                               uint32_t dataBytes) {
  std::vector<uint8_t> h;
  h.reserve(44);
  auto text = [&](const char* t) {
    for (int i = 0; i < 4; ++i) h.push_back(static_cast<uint8_t>(t[i]));
  };
  text("RIFF");
  // The RIFF size leaves out the first 8 bytes, so 44 - 8 = 36 header bytes are added to the data.
  AppendLe32(h, dataBytes + 36);
  text("WAVE");
  text("fmt ");
  AppendLe32(h, 16);
  AppendLe16(h, 1);
  AppendLe16(h, channels);
  AppendLe32(h, rate);
  // Bytes a second, at two bytes a sample: 44100 Hz stereo gives 176400, with 4 bytes for each
  // pair of samples in the next field.
  AppendLe32(h, rate * channels * 2);
  AppendLe16(h, static_cast<uint16_t>(channels * 2));
  AppendLe16(h, 16);
  text("data");
  AppendLe32(h, dataBytes);
  return h;
}

}  // namespace testing_support
