#include "platform/text/Font.h"

#include <algorithm>
#include <atomic>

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
      glyphs_(std::move(glyphs)) {}

int32_t Font::TextWidth(std::string_view text) const {
  int64_t width = 0;
  for (char c : text) width += glyphs_[static_cast<uint8_t>(c)].advance;
  return static_cast<int32_t>(std::clamp<int64_t>(width, 0, INT32_MAX));
}

void Font::Draw(const PixelView& view, int32_t x, int32_t y, std::string_view text,
                uint8_t index) const {
  if (view.Empty()) return;
  const int64_t baseline = static_cast<int64_t>(y) + ascent_;
  int64_t pen = x;
  for (char ch : text) {
    const Glyph& g = glyphs_[static_cast<uint8_t>(ch)];
    const int64_t gx = pen + g.left;
    const int64_t gy = baseline - g.top;
    pen += g.advance;
    if (g.width <= 0 || g.height <= 0 || !g.mask) continue;
    // Rows and columns of the mask that land inside the view.
    const int64_t c0 = std::max<int64_t>(0, -gx);
    const int64_t c1 = std::min<int64_t>(g.width, view.width - gx);
    const int64_t r0 = std::max<int64_t>(0, -gy);
    const int64_t r1 = std::min<int64_t>(g.height, view.height - gy);
    for (int64_t r = r0; r < r1; ++r) {
      const uint8_t* src = g.mask->data() + r * g.width;
      uint8_t* dst = view.Row(static_cast<int32_t>(gy + r)) + gx;
      for (int64_t c = c0; c < c1; ++c)
        if (src[c]) dst[c] = index;
    }
  }
}

}  // namespace platform
