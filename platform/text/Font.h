#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/text/FontDescription.h"
#include "platform/video/PixelView.h"

namespace platform {

// One character's picture: a one-bit mask placed relative to the pen
// position on the baseline. Pixels are either set or not: text on 8-bit
// surfaces is not smoothed.
struct Glyph {
  int32_t advance = 0;  // pen movement after the character
  int32_t left = 0;     // mask column 0, relative to the pen
  int32_t top = 0;      // mask row 0, in rows above the baseline
  int32_t width = 0;
  int32_t height = 0;
  // width x height, nonzero = set; glyphs of one shape may share it
  std::shared_ptr<const std::vector<uint8_t>> mask;
};

// A created font: metrics and the glyphs of the 256 character codes of the
// game's 8-bit texts (Windows-1252). Immutable once made, so several threads
// may measure and draw with one font. Made by FontLibrary::CreateFont.
class Font {
 public:
  Font(FontDescription description, int32_t ascent, int32_t descent, std::array<Glyph, 256> glyphs);
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // A number of its own for every font made (the handle value of traces).
  uint32_t Handle() const { return handle_; }
  const FontDescription& Description() const { return description_; }

  int32_t Ascent() const { return ascent_; }
  int32_t Descent() const { return descent_; }
  // The height of every text extent: ascent + descent.
  int32_t Height() const { return ascent_ + descent_; }

  int32_t Advance(uint8_t c) const { return glyphs_[c].advance; }
  const Glyph& GlyphOf(uint8_t c) const { return glyphs_[c]; }
  // Sum of the advances; never negative.
  int32_t TextWidth(std::string_view text) const;
  TextExtent Extent(std::string_view text) const { return {TextWidth(text), Height()}; }

  // Sets the glyph pixels of the text to index, the text's cell having its
  // top-left corner at (x, y). Only pixels inside the view are written.
  void Draw(const PixelView& view, int32_t x, int32_t y, std::string_view text,
            uint8_t index) const;

 private:
  const uint32_t handle_;
  const FontDescription description_;
  const int32_t ascent_;
  const int32_t descent_;
  const std::array<Glyph, 256> glyphs_;
  // Each glyph's set pixels as spans of one row, so that a text is drawn a
  // span at a time rather than tested a mask byte at a time.
  struct Span {
    int32_t row;
    int32_t column;
    int32_t length;
  };
  std::array<std::vector<Span>, 256> spans_;
};

using FontPtr = std::shared_ptr<const Font>;

}  // namespace platform
