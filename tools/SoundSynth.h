#pragma once

#include <cstdint>
#include <vector>

// Generated PCM for the sound packs of tests and of the demo folder:
// 8-bit samples are unsigned around 128, 16-bit ones signed little-endian,
// channels interleaved (every channel gets the same signal).
namespace tools {

struct PcmShape {
  uint32_t sampleRate = 22050;
  uint8_t bitsPerSample = 16;
  uint8_t channels = 1;
};

// A sine tone of `hz` for `ms` milliseconds at `amplitude` (0 to 1 of full scale).
std::vector<uint8_t> GenerateTone(const PcmShape& shape, double hz, uint32_t ms,
                                  double amplitude = 0.5);
// White noise from a seeded generator, the same bytes for the same seed.
std::vector<uint8_t> GenerateNoise(const PcmShape& shape, uint32_t seed, uint32_t ms,
                                   double amplitude = 0.3);
// A tone whose pitch glides from `fromHz` to `toHz`.
std::vector<uint8_t> GenerateSweep(const PcmShape& shape, double fromHz, double toHz, uint32_t ms,
                                   double amplitude = 0.5);

}  // namespace tools
