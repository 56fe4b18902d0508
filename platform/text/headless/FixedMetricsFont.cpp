/*
 * Builds a Font by arithmetic alone, from one box glyph and one blank copied over the 256 codes.
 */
#include "platform/text/headless/FixedMetricsFont.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {
constexpr int32_t kMaxCell = kMaxFontCell;
constexpr int32_t kDefaultCell = 16;
}  // namespace

FontPtr MakeFixedMetricsFont(const FontDescription& description) {
  int32_t cell = description.height == 0 ? kDefaultCell : description.height;
  // INT32_MIN has no positive counterpart, so negating it would overflow.
  if (cell < 0) cell = cell == INT32_MIN ? kMaxCell : -cell;
  cell = std::clamp(cell, 1, kMaxCell);
  const int32_t ascent = cell - cell / 4;
  const int32_t descent = cell / 4;
  const int32_t advance =
      description.width > 0 ? std::min(description.width, kMaxCell) : std::max(1, cell / 2);

  // A height of 16 without a width gives ascent 12 and advance 8, so the box is 7 wide and 8 high
  // and stands on the baseline.
  Glyph box;
  box.advance = advance;
  box.left = 0;
  box.width = std::max(1, advance - 1);
  box.top = ascent - cell / 4;
  box.height = ascent - cell / 4;
  // The copies of the box share this one mask.
  box.mask = std::make_shared<const std::vector<uint8_t>>(
      static_cast<size_t>(box.width) * box.height, uint8_t{1});

  Glyph blank;
  blank.advance = advance;

  std::array<Glyph, 256> glyphs;
  for (int c = 0; c < 256; ++c) glyphs[c] = (c == 32 || c == 160) ? blank : box;
  return std::make_shared<const Font>(description, ascent, descent, std::move(glyphs));
}

}  // namespace platform
