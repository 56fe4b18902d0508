/*
 * Scales palettes by a percentage for each colour channel, rounding down, and checks that a given
 * count of entries at the end is copied unscaled. The fourth field goes in as 0 and comes out 4.
 */
#include <gtest/gtest.h>

#include <array>

#include "graphics/ScalePalette.h"

namespace {

using platform::PaletteEntry;
using Palette = std::array<PaletteEntry, 256>;

TEST(ScalePalette, HalvesAllButTheLastSixWhichAreCopied) {
  Palette src;
  for (int i = 0; i < 256; ++i) src[i] = {200, 255, static_cast<uint8_t>(i), 0};
  Palette dst{};
  ScalePalette(dst.data(), src.data(), 50, 50, 50, 6);
  for (int i = 0; i < 250; ++i) {
    EXPECT_EQ(dst[i], (PaletteEntry{100, 127, static_cast<uint8_t>(i / 2), 4})) << i;
  }
  for (int i = 250; i < 256; ++i) {
    EXPECT_EQ(dst[i], (PaletteEntry{200, 255, static_cast<uint8_t>(i), 4})) << i;
  }
}

TEST(ScalePalette, ChannelsScaleApartAndInPlace) {
  Palette p;
  for (auto& e : p) e = {200, 100, 50, 0};
  ScalePalette(p.data(), p.data(), 1, 1, 1, 0);  // the last step of a fade
  // One percent of 200, 100 and 50 is 2, 1 and 0.5, which drops to 0.
  EXPECT_EQ(p[255], (PaletteEntry{2, 1, 0, 4}));
  for (auto& e : p) e = {99, 99, 99, 0};
  ScalePalette(p.data(), p.data(), 100, 50, 0, 0);
  EXPECT_EQ(p[0], (PaletteEntry{99, 49, 0, 4}));
  EXPECT_EQ(p[255], (PaletteEntry{99, 49, 0, 4}));
}

}  // namespace
