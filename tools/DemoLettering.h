#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/DemoPicture.h"

// The demo art's own bitmap font and what writes with it: glyphs of 5
// columns by 9 rows (capitals and digits 7 rows high, small letters 5, two
// rows below the baseline for the descenders) for the printable ASCII
// characters, set in cells (the box labels) or proportionally (running
// text), at any scale, the larger sizes with their diagonals smoothed, and
// painted with an outline and a shadow.
namespace tools::lettering {

inline constexpr int kGlyphColumns = 5;
inline constexpr int kGlyphRows = 9;
inline constexpr int kCapitalRows = 7;  // the baseline's row is below row 6

// A one-bit picture, a byte a pixel (nonzero set), rows from the top.
struct Mask {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bits;

  Mask() = default;
  Mask(int w, int h) : width(w), height(h), bits(size_t(w) * size_t(h), 0) {}
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && bits[size_t(y) * width + x] != 0;
  }
  void Set(int x, int y) {
    if (x >= 0 && y >= 0 && x < width && y < height) bits[size_t(y) * width + x] = 1;
  }
};

// Whether the font draws the character (blanks count; other characters are
// left as a blank).
bool HasGlyph(char c);

// Cells: every character 5 columns wide and 1 apart, at scale 1.
int CellTextWidth(std::string_view text);
Mask CellText(std::string_view text);

// Proportional: each glyph as wide as its set columns, 1 column between
// glyphs, a blank 3 columns, then the whole scaled by `scale`.
int TextWidth(std::string_view text, int scale = 1);
Mask Text(std::string_view text, int scale = 1);
// The height of a line of text at a scale, glyph rows only.
inline int TextHeight(int scale = 1) {
  return kGlyphRows * scale;
}

// The mask `scale` times larger, its steps smoothed the way pixel art is
// scaled (scale2x and scale3x, as often as the factor holds 2 and 3; what is
// left of it in plain larger pixels).
Mask Scaled(const Mask& mask, int scale);

// How text is painted: its colour by the pixel's place in the text (so a
// fill may shade from top to bottom), a ring of `outline` pixels around it,
// and a shadow moved down and right by `shadow`.
struct Style {
  std::function<uint8_t(int x, int y, int height)> fill;
  int outline = 0;
  uint8_t outlineColour = 0;
  int shadow = 0;
  uint8_t shadowColour = 0;
};
Style Plain(uint8_t colour, int shadow = 0, uint8_t shadowColour = 0);

// Paints the mask with its top-left corner at (x, y).
void Paint(DemoPicture& pic, const Mask& mask, int x, int y, const Style& style);
// Text at (x, y), the top of its glyph rows; returns its width.
int Write(DemoPicture& pic, int x, int y, std::string_view text, int scale, const Style& style);
// Text centred on the column cx.
void WriteCentred(DemoPicture& pic, int cx, int y, std::string_view text, int scale,
                  const Style& style);

// The text broken into lines at its blanks, none wider than `width` at the
// scale unless one word alone is.
std::vector<std::string> Wrap(std::string_view text, int scale, int width);

}  // namespace tools::lettering
