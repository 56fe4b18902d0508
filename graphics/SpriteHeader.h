#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The 32-byte header in front of every sprite of the packs, little-endian:
// +4 u8 kind, +6 u16 width, +8 u16 height, +10/+12 s16 offset x/y, +14/+16
// s16 mirror offset x/y, +20 u32 colour keyed, +24 u8 colour key, +28 u32 data
// size. The other bytes are kept but not read. The packs' readers parse it and
// their writer (tools/SpritePackWriter.h) writes it, both through Layout.
struct SpriteHeader {
  static constexpr size_t kSize = 32;
  static constexpr uint8_t kRaw = 1;    // width x height palette indices
  static constexpr uint8_t kNck = 2;    // data-size bytes of run-length stream
  static constexpr uint8_t kEmpty = 3;  // no pixel data

  std::array<uint8_t, kSize> bytes{};
  uint8_t kind = kRaw;
  uint16_t width = 0;
  uint16_t height = 0;
  int16_t offsetX = 0;
  int16_t offsetY = 0;
  int16_t mirrorOffsetX = 0;
  int16_t mirrorOffsetY = 0;
  uint32_t colorKeyed = 0;
  uint8_t colorKey = 0;
  uint32_t dataSize = 0;

  // The read fields with their places: field(offset, member) for each.
  template <typename Header, typename Field>
  static void Layout(Header& h, Field&& field) {
    field(4, h.kind);
    field(6, h.width);
    field(8, h.height);
    field(10, h.offsetX);
    field(12, h.offsetY);
    field(14, h.mirrorOffsetX);
    field(16, h.mirrorOffsetY);
    field(20, h.colorKeyed);
    field(24, h.colorKey);
    field(28, h.dataSize);
  }

  static SpriteHeader Parse(const uint8_t* data);
  // The 32 bytes: `bytes` with the fields written over it.
  std::array<uint8_t, kSize> Bytes() const;
};
