/*
 * Numbers are stored and loaded one byte at a time, low byte first, so the host's byte order and
 * alignment do not matter. The writer fills a fixed header; the reader walks the chunks from
 * offset 12, remembers the format and stops at the first data chunk. It returns the place of the
 * samples rather than the samples, so a caller can pass just the start of a long file.
 */
#include "platform/audio/WaveFile.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

void Put16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t Get16(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

uint32_t Get32(const uint8_t* at) {
  return static_cast<uint32_t>(Get16(at)) | (static_cast<uint32_t>(Get16(at + 2)) << 16);
}

bool IsTag(const uint8_t* at, const char* tag) {
  return std::memcmp(at, tag, 4) == 0;
}

}  // namespace

std::array<uint8_t, kWaveHeaderBytes> MakeWaveHeader(const WaveFormat& format, uint32_t dataBytes) {
  std::array<uint8_t, kWaveHeaderBytes> h{};
  std::memcpy(&h[0], "RIFF", 4);
  // Counts what follows the first 8 bytes: 1000 data bytes give 1036.
  Put32(&h[4], dataBytes + static_cast<uint32_t>(kWaveHeaderBytes) - 8);
  std::memcpy(&h[8], "WAVEfmt ", 8);
  Put32(&h[16], 16);
  Put16(&h[20], format.formatTag);
  Put16(&h[22], format.channels);
  Put32(&h[24], format.samplesPerSec);
  Put32(&h[28], format.avgBytesPerSec);
  Put16(&h[32], format.blockAlign);
  Put16(&h[34], format.bitsPerSample);
  std::memcpy(&h[36], "data", 4);
  Put32(&h[40], dataBytes);
  return h;
}

std::optional<WaveImage> ReadWaveImage(const uint8_t* bytes, size_t size, uint64_t totalSize) {
  if (!bytes || size < 12 || totalSize < size || !IsTag(bytes, "RIFF") || !IsTag(bytes + 8, "WAVE"))
    return {};
  std::optional<WaveFormat> format;
  size_t at = 12;
  // `at` never passes `size`, since a chunk ending beyond it is refused below, so this subtraction
  // cannot wrap.
  while (size - at >= 8) {
    const uint8_t* chunk = bytes + at;
    const uint32_t length = Get32(chunk + 4);
    const size_t body = at + 8;
    if (IsTag(chunk, "fmt ")) {
      if (length < 16 || size - body < 16) return {};
      WaveFormat f;
      f.formatTag = Get16(bytes + body);
      f.channels = Get16(bytes + body + 2);
      f.samplesPerSec = Get32(bytes + body + 4);
      f.avgBytesPerSec = Get32(bytes + body + 8);
      f.blockAlign = Get16(bytes + body + 12);
      f.bitsPerSample = Get16(bytes + body + 14);
      const bool pcm = f.formatTag == kWaveFormatPcm && (f.channels == 1 || f.channels == 2) &&
                       (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
                       f.blockAlign == f.channels * f.bitsPerSample / 8 && f.samplesPerSec > 0;
      if (!pcm) return {};
      // The derived fields are computed anew, so the file's bytes per second is not relied on.
      format = MakePcmFormat(f.samplesPerSec, f.bitsPerSample, f.channels);
    } else if (IsTag(chunk, "data")) {
      // The block align from the format is needed to cut the data to whole frames.
      if (!format) return {};
      const uint64_t present = std::min<uint64_t>(length, totalSize - body);
      WaveImage image;
      image.format = *format;
      image.dataOffset = body;
      // A partial last frame is dropped: 1003 bytes at block align 4 give 1000.
      image.dataBytes = static_cast<uint32_t>(present - present % format->blockAlign);
      return image;
    }
    // Chunks are padded to an even length.
    const uint64_t next = static_cast<uint64_t>(body) + length + (length & 1);
    // The 64-bit sum cannot wrap, even for a length near the 32-bit limit.
    if (next > size) return {};
    at = static_cast<size_t>(next);
  }
  return {};
}

}  // namespace platform
