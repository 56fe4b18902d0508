#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/audio/AudioFormat.h"

// RIFF WAVE images of PCM sound. The header written is the canonical one of
// 44 bytes: "RIFF", u32 file length - 8, "WAVE", "fmt ", u32 16, the format
// (u16 tag, u16 channels, u32 rate, u32 bytes per second, u16 block align,
// u16 bits), "data", u32 data length; numbers little-endian.
namespace platform {

inline constexpr size_t kWaveHeaderBytes = 44;

std::array<uint8_t, kWaveHeaderBytes> MakeWaveHeader(const WaveFormat& format, uint32_t dataBytes);

// Where the samples of a WAVE image lie.
struct WaveImage {
  WaveFormat format;
  size_t dataOffset = 0;
  uint32_t dataBytes = 0;  // whole sample frames inside the image
};

// Reads the chunks of a WAVE image (any chunk order, padded odd chunks):
// `bytes` are its first `size` bytes, which hold every chunk header up to
// the data's; the whole image is `totalSize` bytes (at least `size`). Only
// PCM of 8 or 16 bits, mono or stereo, is taken; anything else, or chunks
// that leave the image, gives nullopt. A data chunk longer than the image (a
// cut file) keeps the whole frames that are there.
[[nodiscard]] std::optional<WaveImage> ReadWaveImage(const uint8_t* bytes, size_t size,
                                                     uint64_t totalSize);
[[nodiscard]] inline std::optional<WaveImage> ReadWaveImage(const uint8_t* bytes, size_t size) {
  return ReadWaveImage(bytes, size, size);
}

}  // namespace platform
