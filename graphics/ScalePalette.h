#pragma once

#include "platform/video/VideoTypes.h"

// Palette buffers are 256 entries of red, green, blue and flags.
//
// dst = src with every channel scaled by its percentage (integer arithmetic,
// remainders dropped), except the last `keep` entries, which are copied
// unscaled. Every flag byte becomes PC_NOCOLLAPSE. dst and src may be one buffer.
void ScalePalette(platform::PaletteEntry* dst, const platform::PaletteEntry* src, int redPercent,
                  int greenPercent, int bluePercent, int keep);
