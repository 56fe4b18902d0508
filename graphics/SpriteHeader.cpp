#include "graphics/SpriteHeader.h"

#include <algorithm>

namespace {

uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

SpriteHeader SpriteHeader::Parse(const uint8_t* data) {
  SpriteHeader h;
  std::copy(data, data + kSize, h.bytes.begin());
  h.kind = data[4];
  h.width = U16(data + 6);
  h.height = U16(data + 8);
  h.offsetX = static_cast<int16_t>(U16(data + 10));
  h.offsetY = static_cast<int16_t>(U16(data + 12));
  h.mirrorOffsetX = static_cast<int16_t>(U16(data + 14));
  h.mirrorOffsetY = static_cast<int16_t>(U16(data + 16));
  h.colorKeyed = U32(data + 20);
  h.colorKey = data[24];
  h.dataSize = U32(data + 28);
  return h;
}
