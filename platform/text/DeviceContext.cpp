/*
 * Draws text as palette indices into an 8-bit pixel view and measures it. Attach supplies the
 * pixels and palette; TextOut then fills the text's cell in OPAQUE mode and passes the glyph work
 * to the selected font. Both colours go through IndexOf, which remembers recent answers of
 * NearestPaletteIndex until the palette's version changes. SurfaceDC ties this to a surface: it
 * attaches after a successful lock and detaches before unlocking.
 */
#include "platform/text/DeviceContext.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/text/FontLibrary.h"
#include "platform/video/VideoPalette.h"
#include "platform/video/VideoSurface.h"

namespace platform {

uint8_t NearestPaletteIndex(const PaletteEntry* palette, uint32_t colour) {
  // Only the low byte counts here: 0x01000005 gives entry 5 without looking at the palette.
  if ((colour >> 24) == 0x01) return static_cast<uint8_t>(colour & 0xFF);  // PALETTEINDEX
  const int r = colour & 0xFF;
  const int g = (colour >> 8) & 0xFF;
  const int b = (colour >> 16) & 0xFF;
  if (!palette) {
    // A fresh display: black everywhere but white at 255.
    const int toBlack = r * r + g * g + b * b;
    const int toWhite = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
    // This comes down to r + g + b above 382: a grey of 127 gives 0, a grey of 128 gives 255.
    return toWhite < toBlack ? 255 : 0;
  }
  int best = 0;
  int bestDistance = INT32_MAX;
  for (int i = 0; i < static_cast<int>(kPaletteSize); ++i) {
    const int dr = r - palette[i].red;
    const int dg = g - palette[i].green;
    const int db = b - palette[i].blue;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
      // Nothing beats an exact match, and a later duplicate would lose the tie, so stopping here
      // can't change the result.
      if (d == 0) break;
    }
  }
  return static_cast<uint8_t>(best);
}

// font_ is set from the start and SelectFont refuses null, so measuring and drawing use it without
// a test.
DeviceContext::DeviceContext() : font_(TheFontLibrary().StockFont()) {}

DeviceContext::DeviceContext(const PixelView& view, PalettePtr palette) : DeviceContext() {
  Attach(view, std::move(palette));
}

DeviceContext::~DeviceContext() = default;

void DeviceContext::Attach(const PixelView& view, PalettePtr palette) {
  view_ = view;
  palette_ = std::move(palette);
  // IndexOf compares versions, not palettes, so matches from the palette before must be dropped
  // here.
  matchCount_ = 0;
}

void DeviceContext::Detach() {
  view_ = {};
  palette_.reset();
  matchCount_ = 0;
}

FontPtr DeviceContext::SelectFont(FontPtr font) {
  if (!font) return nullptr;
  std::swap(font, font_);
  return font;
}

uint32_t DeviceContext::SetTextColor(uint32_t colour) {
  return std::exchange(textColour_, colour);
}

uint32_t DeviceContext::SetBkColor(uint32_t colour) {
  return std::exchange(bkColour_, colour);
}

int DeviceContext::SetBkMode(int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return std::exchange(bkMode_, mode);
}

// Though const, this writes the match cache without a lock, so one context must not be used by two
// threads at once.
uint8_t DeviceContext::IndexOf(uint32_t colour) const {
  if (!palette_) return NearestPaletteIndex(nullptr, colour);
  // Read before the entries: a change between the two is looked up anew.
  const uint64_t version = palette_->Version();
  if (version != matchVersion_) {
    matchCount_ = 0;
    matchVersion_ = version;
  }
  for (size_t i = 0; i < matchCount_; ++i)
    if (matches_[i].colour == colour) return matches_[i].index;
  const auto entries = palette_->Entries();
  const uint8_t index = NearestPaletteIndex(entries.data(), colour);
  // The first four colours fill the array; after that each new one overwrites a slot in turn.
  if (matchCount_ < kMatches)
    matches_[matchCount_++] = {colour, index};
  else
    matches_[nextMatch_++ % kMatches] = {colour, index};
  return index;
}

TextExtent DeviceContext::GetTextExtent(std::string_view text) const {
  return font_->Extent(text);
}

bool DeviceContext::TextOut(int32_t x, int32_t y, std::string_view text) {
  if (!CanDraw()) return false;
  if (bkMode_ == OPAQUE) {
    const TextExtent e = font_->Extent(text);
    // Clipped in 64 bits so that x + width can't overflow: x = -10 with a width of 30 fills
    // columns 0 to 19.
    const int64_t x0 = std::max<int64_t>(x, 0);
    const int64_t x1 = std::min<int64_t>(static_cast<int64_t>(x) + e.width, view_.width);
    const int64_t y0 = std::max<int64_t>(y, 0);
    const int64_t y1 = std::min<int64_t>(static_cast<int64_t>(y) + e.height, view_.height);
    const uint8_t bk = IndexOf(bkColour_);
    // Text wholly left or right of the view gives x0 >= x1, which std::fill must not be handed.
    for (int64_t row = y0; row < y1 && x0 < x1; ++row)
      std::fill(view_.Row(static_cast<int32_t>(row)) + x0,
                view_.Row(static_cast<int32_t>(row)) + x1, bk);
  }
  // Drawn after the fill, which would otherwise wipe out the glyphs.
  font_->Draw(view_, x, y, text, IndexOf(textColour_));
  return true;
}

SurfaceDC::SurfaceDC(SurfacePtr surface, PalettePtr fallbackPalette)
    : surface_(std::move(surface)) {
  if (!surface_) return;
  SurfaceDesc desc;
  result_ = surface_->Lock(desc, DDLOCK_WAIT);
  if (result_ != DD_OK) return;
  PalettePtr palette = surface_->Palette();
  if (!palette) palette = std::move(fallbackPalette);
  Attach(PixelView{desc.pixels, desc.pitch, static_cast<int32_t>(desc.width),
                   static_cast<int32_t>(desc.height)},
         std::move(palette));
}

SurfaceDC::~SurfaceDC() {
  // DD_OK stands only after a successful Lock, so each lock gets one Unlock. Detach comes first so
  // that the view never points at unlocked pixels.
  if (result_ == DD_OK) {
    Detach();
    surface_->Unlock();
  }
}

}  // namespace platform
