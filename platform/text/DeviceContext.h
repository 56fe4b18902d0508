#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/text/Font.h"
#include "platform/video/PixelView.h"
#include "platform/video/VideoTypes.h"

// The text stand-in's device context: text drawn into 8-bit pixels in a
// selected font and colour. Colours are COLORREF values (0x00BBGGRR); each is
// drawn as the palette entry nearest to it (by squared distance in RGB, the
// lowest index on a tie), or, given as a palette index (0x01000000 | i), as
// that entry. Pixels are set or left alone: glyphs are not smoothed.
namespace platform {

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

constexpr uint32_t MakeColorRef(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<uint32_t>(red) | (static_cast<uint32_t>(green) << 8) |
         (static_cast<uint32_t>(blue) << 16);
}

// The entry of the palette nearest to a colour. Without a palette the colours
// of a fresh display stand in: all black, entry 255 white.
uint8_t NearestPaletteIndex(const PaletteEntry* palette, uint32_t colour);

class DeviceContext {
 public:
  // A context with no pixels: it measures; TextOut draws nothing and fails.
  DeviceContext();
  // A context on pixels, matching colours against the palette's entries as
  // they are when the text is drawn (null: the fresh display's colours).
  DeviceContext(const PixelView& view, PalettePtr palette);
  virtual ~DeviceContext();
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  // Selects a font and returns the one selected before; a null font selects
  // nothing and returns null. A new context has the library's stock font.
  FontPtr SelectFont(FontPtr font);
  const FontPtr& CurrentFont() const { return font_; }

  // Each returns the previous setting. Defaults: black text, white
  // background, OPAQUE (the background is filled behind the text).
  uint32_t SetTextColor(uint32_t colour);
  uint32_t SetBkColor(uint32_t colour);
  int SetBkMode(int mode);  // 0 and no change for an unknown mode
  uint32_t TextColor() const { return textColour_; }
  int BkMode() const { return bkMode_; }

  // Draws the text with its cell's top-left corner at (x, y), clipped to the
  // pixels. False when the context has no pixels. Virtual so that a test can
  // see what is drawn through it.
  virtual bool TextOut(int32_t x, int32_t y, std::string_view text);
  // Width of the text and height of the font's cell, in the selected font.
  TextExtent GetTextExtent(std::string_view text) const;

  bool CanDraw() const { return !view_.Empty(); }
  const PixelView& View() const { return view_; }
  // The palette index a colour draws as now.
  uint8_t IndexOf(uint32_t colour) const;

 protected:
  void Attach(const PixelView& view, PalettePtr palette);
  void Detach();

 private:
  PixelView view_;
  PalettePtr palette_;
  FontPtr font_;
  uint32_t textColour_ = 0x000000;
  uint32_t bkColour_ = 0xFFFFFF;
  int bkMode_ = OPAQUE;
  // The last colours looked up in the palette (a text and its shadows take
  // two or three), while the palette's entries stay as they were.
  struct Match {
    uint32_t colour;
    uint8_t index;
  };
  static constexpr size_t kMatches = 4;
  mutable std::array<Match, kMatches> matches_{};
  mutable size_t matchCount_ = 0;
  mutable size_t nextMatch_ = 0;
  mutable uint64_t matchVersion_ = 0;
};

// The device context of a surface (GetDC): the surface stays locked, waiting
// for other threads' locks, for as long as the context lives; its end is the
// ReleaseDC. Colours match the surface's own palette or, when it has none,
// the palette given (the display's, for off-screen pictures). A surface that
// can't be locked (lost, released, already locked by this thread) gives a
// context that only measures; Result says why.
class SurfaceDC : public DeviceContext {
 public:
  explicit SurfaceDC(SurfacePtr surface, PalettePtr fallbackPalette = nullptr);
  ~SurfaceDC() override;

  VideoResult Result() const { return result_; }
  bool IsValid() const { return result_ == DD_OK; }

 private:
  SurfacePtr surface_;
  VideoResult result_ = DDERR_GENERIC;
};

}  // namespace platform
