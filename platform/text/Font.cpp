/*
 * Measures and draws single-byte text from glyph masks. The constructor turns each mask into
 * horizontal runs of set pixels, and Draw walks those runs, clipping each to the view. TextWidth
 * and Draw step by the same advances, so the measured width agrees with the pen's movement. The
 * handle counter is the only state that fonts share.
 */
#include "platform/text/Font.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace platform {

namespace {
std::atomic<uint32_t> g_nextHandle{0x0A010000};
}  // namespace

Font::Font(FontDescription description, int32_t ascent, int32_t descent,
           std::array<Glyph, 256> glyphs)
    : handle_(g_nextHandle.fetch_add(1)),
      description_(std::move(description)),
      ascent_(ascent),
      descent_(descent),
      glyphs_(std::move(glyphs)) {
  for (size_t c = 0; c < glyphs_.size(); ++c) {
    const Glyph& g = glyphs_[c];
    // A glyph without a picture, such as a blank, gets no spans but still moves the pen.
    if (g.width <= 0 || g.height <= 0 || !g.mask) continue;
    for (int32_t r = 0; r < g.height; ++r) {
      const uint8_t* row = g.mask->data() + static_cast<size_t>(r) * g.width;
      for (int32_t col = 0; col < g.width;) {
        if (!row[col]) {
          ++col;
          continue;
        }
        // A row of 0 1 1 0 1 gives two spans: column 1 with length 2, and column 4 with length 1.
        const int32_t start = col;
        while (col < g.width && row[col]) ++col;
        spans_[c].push_back({r, start, col - start});
      }
    }
  }
}

int32_t Font::TextWidth(std::string_view text) const {
  int64_t width = 0;
  // char may be signed, so codes from 128 up would index below the array without the cast.
  for (char c : text) width += glyphs_[static_cast<uint8_t>(c)].advance;
  return static_cast<int32_t>(std::clamp<int64_t>(width, 0, INT32_MAX));
}

void Font::Draw(const PixelView& view, int32_t x, int32_t y, std::string_view text,
                uint8_t index) const {
  if (view.Empty()) return;
  const int64_t baseline = static_cast<int64_t>(y) + ascent_;
  int64_t pen = x;
  for (char ch : text) {
    const uint8_t c = static_cast<uint8_t>(ch);
    const Glyph& g = glyphs_[c];
    const int64_t gx = pen + g.left;
    const int64_t gy = baseline - g.top;
    // Moved before any clipping, so characters outside the view still take up their room.
    pen += g.advance;
    for (const Span& span : spans_[c]) {
      const int64_t row = gy + span.row;
      if (row < 0 || row >= view.height) continue;
      // The span's part inside the view.
      const int64_t x0 = std::max<int64_t>(gx + span.column, 0);
      const int64_t x1 = std::min<int64_t>(gx + span.column + span.length, view.width);
      if (x0 < x1)
        std::memset(view.Row(static_cast<int32_t>(row)) + x0, index, static_cast<size_t>(x1 - x0));
    }
  }
}

}  // namespace platform
