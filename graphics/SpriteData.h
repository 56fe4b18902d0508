#pragma once

#include <cstdint>
#include <vector>

#include "graphics/NckDecoder.h"
#include "graphics/SpriteHeader.h"
#include "platform/video/VideoTypes.h"

// One sprite of the packs as the shared cache holds it: the header as it was
// read, and the pixels by kind (a RAW sprite's surface, with the header's
// colour key as its source colour key, or an NCK sprite's run stream).
struct SpriteData {
  SpriteHeader header;
  std::vector<uint8_t> nck;    // kind 2 only
  NckDecoder::Index nckIndex;  // its runs, walked once when read
  platform::SurfacePtr raw;    // kind 1 only
};
