/*
 * Draws sprites, fills, frames and text onto BackSurface for the boxes and their controls, all in
 * screen coordinates. The solid fill is a blit, while the stipple and the dotted frame write
 * single bytes through a LockedBack, which keeps the surface locked for the length of one call.
 * Text needs a device context of the same surface and uses the font BoxManager holds or one the
 * caller passes. Without a font or a valid context no text is drawn.
 */
#include "ui/BoxPainter.h"

#include <algorithm>
#include <cstring>

#include "graphics/DirectDrawDisplay.h"
#include "graphics/SpriteHandle.h"
#include "graphics/text/TextFont.h"
#include "platform/text/DeviceContext.h"
#include "ui/BoxManager.h"

namespace box_painter {
namespace {

const PixelRect kScreen{0, 0, kScreenWidth, kScreenHeight};

// BackSurface locked for byte writes, with the screen part of it that may be
// written; nothing is writable when the lock fails.
class LockedBack {
 public:
  // The writable size is the smaller of the screen's and the surface's. After a failed lock it
  // stays 0 x 0, so the range tests in Set and StippleRow refuse every write without a test in the
  // callers.
  LockedBack() : surface_(BackSurface.Use()) {
    locked_ = surface_->Lock(desc_) == platform::DD_OK;
    if (locked_) {
      width_ = std::min<int32_t>(kScreenWidth, static_cast<int32_t>(desc_.width));
      height_ = std::min<int32_t>(kScreenHeight, static_cast<int32_t>(desc_.height));
    }
  }
  ~LockedBack() {
    if (locked_) surface_->Unlock();
  }
  LockedBack(const LockedBack&) = delete;
  LockedBack& operator=(const LockedBack&) = delete;

  void Set(int32_t x, int32_t y, uint8_t colour) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) desc_.pixels[y * desc_.pitch + x] = colour;
  }
  // Every other pixel of row y from x = from (not negative) while below `to`.
  void DotRow(int32_t y, int32_t from, int32_t to, uint8_t colour) {
    for (int32_t x = from; x < to; x += 2) Set(x, y, colour);
  }
  void DotColumn(int32_t x, int32_t from, int32_t to, uint8_t colour) {
    for (int32_t y = from; y < to; y += 2) Set(x, y, colour);
  }
  // Every other pixel of row y from x = from (not negative) while below
  // `to`, eight at a time where it can: the box backgrounds' stipple.
  void StippleRow(int32_t y, int32_t from, int32_t to, uint8_t colour) {
    if (!locked_ || y < 0 || y >= height_) return;
    to = std::min(to, width_);
    uint8_t* row = desc_.pixels + static_cast<intptr_t>(y) * desc_.pitch;
    int32_t x = from;
    // The eight bytes from x: colour at 0, 2, 4 and 6, the rest kept.
    constexpr uint8_t kKept[8] = {0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF};
    uint64_t kept = 0;
    std::memcpy(&kept, kKept, sizeof kept);
    // The product repeats the colour in all eight bytes, so 0xC2 gives 0xC2C2C2C2C2C2C2C2, and the
    // mask leaves it in bytes 0, 2, 4 and 6. Building the mask from a byte array makes this hold
    // for either byte order.
    const uint64_t set = (colour * 0x0101010101010101ull) & ~kept;
    // Steps of eight keep the parity of x, so the loop after this one carries on the same pattern.
    // From 1 to 12, this loop sets 1, 3, 5 and 7, and the next one sets 9 and 11.
    for (; x + 8 <= to; x += 8) {
      uint64_t eight = 0;
      // Copied with memcpy because row + x need not be aligned for a 64-bit access.
      std::memcpy(&eight, row + x, sizeof eight);
      eight = (eight & kept) | set;
      std::memcpy(row + x, &eight, sizeof eight);
    }
    for (; x < to; x += 2) row[x] = colour;
  }

 private:
  platform::SurfacePtr surface_;
  platform::SurfaceDesc desc_;
  bool locked_ = false;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

PixelRect OnScreen(const PixelRect& r) {
  return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, kScreenWidth),
          std::min(r.bottom, kScreenHeight)};
}

// y mod 2 for any y, as 0 or 1.
int32_t Parity(int32_t v) {
  // The bit test also gives 1 for negative odd numbers, where v % 2 would give -1.
  return v & 1;
}

}  // namespace

void DrawSprite(SpriteHandle& sprite, int32_t x, int32_t y) {
  DrawOptions options;
  options.clip = &kScreen;
  options.flags = DrawOptions::kPlaced;
  sprite.Draw(x, y, &options);
}

void FillSolid(const PixelRect& rect, uint8_t colour) {
  const PixelRect visible = OnScreen(rect);
  if (IsEmptyRect(visible)) return;
  platform::SurfacePtr back = BackSurface.Use();
  // The surface may be smaller than the screen, so the rectangle is cut a second time, to the
  // surface's size.
  const PixelRect inside{visible.left, visible.top,
                         std::min<int32_t>(visible.right, static_cast<int32_t>(back->Width())),
                         std::min<int32_t>(visible.bottom, static_cast<int32_t>(back->Height()))};
  if (!IsEmptyRect(inside)) back->ColorFill(&inside, colour);
}

void FillStipple(const PixelRect& rect, uint8_t colour) {
  const PixelRect visible = OnScreen(rect);
  if (IsEmptyRect(visible)) return;
  LockedBack back;
  for (int32_t y = visible.top; y < visible.bottom; ++y) {
    // x - left even on even rows, odd on odd rows.
    int32_t x = rect.left + Parity(y);
    // Moves x into the visible part by an even step, so the pattern stays tied to the box's left
    // edge. With left -3 on row 0, x goes from -3 by 4 to 1; on row 1 it goes from -2 by 2 to 0.
    if (x < visible.left) x += (visible.left - x + 1) / 2 * 2;
    back.StippleRow(y, x, visible.right, colour);
  }
}

void DrawDottedFrame(const PixelRect& rect, uint8_t colour) {
  const PixelRect v = OnScreen(rect);
  LockedBack back;
  // The tests look at rect and not at v, because an edge cut off by the screen lies on the border
  // in v and would show as a line there. Right and bottom are exclusive, so their dots fall just
  // outside the filled area.
  if (rect.top > 0) back.DotRow(v.top, v.left + Parity(v.top), v.right, colour);
  if (rect.bottom < kScreenHeight)
    back.DotRow(v.bottom, v.left + Parity(v.bottom), v.right, colour);
  if (rect.left > 0) back.DotColumn(v.left, v.top + Parity(v.left), v.bottom, colour);
  if (rect.right < kScreenWidth) back.DotColumn(v.right, v.top + Parity(v.right), v.bottom, colour);
}

void DrawText(std::string_view text, uint32_t colour, int32_t x, int32_t y, TextAnchor across,
              bool centredDown) {
  DrawTextIn(BoxManager::GetFont(), text, colour, x, y, across, centredDown);
}

// Also 0 when the surface yields no valid device context.
int32_t TextHeight() {
  TextFont* font = BoxManager::GetFont();
  if (!font) return 0;
  platform::SurfaceDC dc(BackSurface.Use(), TheDisplay ? TheDisplay->DisplayPalette() : nullptr);
  return dc.IsValid() ? font->GetTextHeight(dc) : 0;
}

void DrawTextIn(TextFont* font, std::string_view text, uint32_t colour, int32_t x, int32_t y,
                TextAnchor across, bool centredDown) {
  if (!font || text.empty()) return;
  platform::SurfaceDC dc(BackSurface.Use(), TheDisplay ? TheDisplay->DisplayPalette() : nullptr);
  if (!dc.IsValid()) return;
  // Moves x from the anchor to the text's left edge. For a text 41 wide at x = 100, Centre starts
  // it at 80 and End at 59.
  if (across != TextAnchor::Start) {
    const int32_t width = font->GetTextWidth(dc, text);
    x -= across == TextAnchor::Centre ? width / 2 : width;
  }
  if (centredDown) y -= font->GetTextHeight(dc) / 2;
  font->DrawText(dc, x, y, colour, 0, text, 0);
}

}  // namespace box_painter
