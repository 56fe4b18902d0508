/*
 * Generates PCM bytes for tones, noise and sweeps. Each generator gets its length from FrameCount
 * and computes one value per frame, which AppendSample converts to the shape's sample format and
 * repeats for every channel.
 */
#include "tools/SoundSynth.h"

#include <algorithm>
#include <cmath>

#include "tools/LittleEndianBytes.h"

namespace tools {

namespace {

constexpr double kPi = 3.14159265358979323846;

void AppendSample(std::vector<uint8_t>& out, const PcmShape& shape, double value) {
  // Keeps the conversions below in range: -1, 0 and 1 become 1, 128 and 255 in 8 bits, and -32767,
  // 0 and 32767 in 16.
  value = std::clamp(value, -1.0, 1.0);
  for (int c = 0; c < shape.channels; ++c) {
    if (shape.bitsPerSample == 8) {
      out.push_back(static_cast<uint8_t>(std::lround(128 + value * 127)));
    } else {
      const int16_t s = static_cast<int16_t>(std::lround(value * 32767));
      AppendLe16(out, static_cast<uint16_t>(s));
    }
  }
}

uint32_t FrameCount(const PcmShape& shape, uint32_t ms) {
  // Multiplied in 64 bits, since 44100 Hz for 100000 ms already passes 32 bits. The division
  // rounds down: 22050 Hz for 1 ms gives 22 frames.
  return static_cast<uint32_t>(static_cast<uint64_t>(shape.sampleRate) * ms / 1000);
}

}  // namespace

std::vector<uint8_t> GenerateTone(const PcmShape& shape, double hz, uint32_t ms, double amplitude) {
  std::vector<uint8_t> out;
  const uint32_t frames = FrameCount(shape, ms);
  out.reserve(static_cast<size_t>(frames) * shape.channels * shape.bitsPerSample / 8);
  for (uint32_t i = 0; i < frames; ++i)
    AppendSample(out, shape, amplitude * std::sin(2 * kPi * hz * i / shape.sampleRate));
  return out;
}

std::vector<uint8_t> GenerateNoise(const PcmShape& shape, uint32_t seed, uint32_t ms,
                                   double amplitude) {
  std::vector<uint8_t> out;
  uint32_t state = seed;
  const uint32_t frames = FrameCount(shape, ms);
  for (uint32_t i = 0; i < frames; ++i) {
    // Unsigned arithmetic wraps at 32 bits, which keeps the sequence the same on every platform.
    state = state * 1664525u + 1013904223u;
    // Maps the upper 16 bits to -1 up to just below 1: 0 gives -1 and 32768 gives 0.
    const double v = static_cast<double>(state >> 16) / 32768.0 - 1.0;
    AppendSample(out, shape, amplitude * v);
  }
  return out;
}

std::vector<uint8_t> GenerateSweep(const PcmShape& shape, double fromHz, double toHz, uint32_t ms,
                                   double amplitude) {
  std::vector<uint8_t> out;
  const uint32_t frames = FrameCount(shape, ms);
  double phase = 0;
  for (uint32_t i = 0; i < frames; ++i) {
    const double hz = fromHz + (toHz - fromHz) * i / std::max<uint32_t>(frames, 1);
    AppendSample(out, shape, amplitude * std::sin(phase));
    // The phase is summed step by step so that the wave stays continuous while the pitch changes;
    // computing it from i and the current hz would bend the glide.
    phase += 2 * kPi * hz / shape.sampleRate;
  }
  return out;
}

}  // namespace tools
