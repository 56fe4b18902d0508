#include "graphics/SpriteHeader.h"

#include <algorithm>

#include "core/LittleEndian.h"

SpriteHeader SpriteHeader::Parse(const uint8_t* data) {
  SpriteHeader h;
  std::copy(data, data + kSize, h.bytes.begin());
  h.kind = data[4];
  h.width = ReadLe16(data + 6);
  h.height = ReadLe16(data + 8);
  h.offsetX = static_cast<int16_t>(ReadLe16(data + 10));
  h.offsetY = static_cast<int16_t>(ReadLe16(data + 12));
  h.mirrorOffsetX = static_cast<int16_t>(ReadLe16(data + 14));
  h.mirrorOffsetY = static_cast<int16_t>(ReadLe16(data + 16));
  h.colorKeyed = ReadLe32(data + 20);
  h.colorKey = data[24];
  h.dataSize = ReadLe32(data + 28);
  return h;
}
