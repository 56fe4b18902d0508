#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The 32-byte header in front of every sprite of the packs, little-endian:
// +4 u8 kind, +6 u16 width, +8 u16 height, +10/+12 s16 offset x/y, +14/+16
// s16 mirror offset x/y, +20 u32 colour keyed, +24 u8 colour key, +28 u32 data
// size. The other bytes are kept but not read.
struct SpriteHeader {
  static constexpr size_t kSize = 32;
  static constexpr uint8_t kRaw = 1;    // width x height palette indices
  static constexpr uint8_t kNck = 2;    // data-size bytes of run-length stream
  static constexpr uint8_t kEmpty = 3;  // no pixel data

  std::array<uint8_t, kSize> bytes{};
  uint8_t kind = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  int16_t offsetX = 0;
  int16_t offsetY = 0;
  int16_t mirrorOffsetX = 0;
  int16_t mirrorOffsetY = 0;
  uint32_t colorKeyed = 0;
  uint8_t colorKey = 0;
  uint32_t dataSize = 0;

  static SpriteHeader Parse(const uint8_t* data);
};
