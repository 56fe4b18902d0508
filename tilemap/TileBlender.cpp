/*
 * Builds a 32 x 16 tile one pixel at a time from up to three pack sprites and hands it to
 * TileGraphics to draw. Each public routine passes ComposeAndDraw its sprites and a small rule
 * that picks a colour for one position. ComposeAndDraw checks the inputs, locks them, fills the
 * shared scratch sprite by that rule, releases the locks and draws.
 */
#include "tilemap/TileBlender.h"

#include <cstring>

#include "core/TraceLog.h"
#include "graphics/SpriteHandle.h"
#include "graphics/SpriteHeader.h"
#include "tilemap/TileSetError.h"

namespace {

// Refuses, before any pixel is touched, a sprite that can't be read as a whole tile.
void CheckReadable(const SpriteHandle* sprite) {
  // A null sprite passes, as it stands for a slot the routine doesn't use. Larger sprites pass
  // too; their top left 32 x 16 pixels are used.
  if (sprite &&
      (!sprite->IsLoaded() || sprite->GetKind() != SpriteHeader::kRaw ||
       sprite->GetWidth() < TileBlender::kWidth || sprite->GetHeight() < TileBlender::kHeight))
    throw TileSetError("a blended tile needs 32 x 16 RAW sprites");
}

// A pack sprite's pixels, locked for a scope.
class TilePixels {
 public:
  explicit TilePixels(SpriteHandle* sprite) : sprite_(sprite) {
    if (!sprite_) return;
    pixels_ = sprite_->LockSurface(&pitch_);
    // The destructor doesn't run after this throw, but no lock is held here; TilePixels built
    // earlier unlock as the stack unwinds.
    if (!pixels_) throw TileSetError("a blended tile's sprite can't be locked");
  }
  ~TilePixels() {
    if (pixels_) sprite_->UnlockSurface(pixels_);
  }
  // A copy would unlock the same surface a second time.
  TilePixels(const TilePixels&) = delete;
  TilePixels& operator=(const TilePixels&) = delete;

  // Rows lie pitch_ bytes apart, which may exceed the width. A rule must not call this on a null
  // slot.
  uint8_t At(int x, int y) const { return pixels_[y * pitch_ + x]; }

 private:
  SpriteHandle* sprite_;
  uint8_t* pixels_ = nullptr;
  int32_t pitch_ = 0;
};

}  // namespace

template <class Compose>
void TileBlender::ComposeAndDraw(TileGraphics& graphics, SpriteHandle* const (&inputs)[3], int x,
                                 int y, const TileDrawTarget& on, bool translucent,
                                 Compose compose) {
  for (const SpriteHandle* input : inputs) CheckReadable(input);
  {
    // The enclosing block ends before DrawPicture, so the inputs are unlocked by then.
    const TilePixels a(inputs[0]), b(inputs[1]), m(inputs[2]);
    // The surface is made on the first draw and kept for later ones.
    if (!scratch_.GetSurface() && !scratch_.Create(kWidth, kHeight, 0, 0, 0, 0, 0, 0))
      throw TileSetError("no surface for a blended tile");
    int32_t pitch = 0;
    uint8_t* out = scratch_.Lock(&pitch);
    if (!out) throw TileSetError("the blended tile can't be locked");
    for (int row = 0; row < kHeight; ++row)
      for (int column = 0; column < kWidth; ++column)
        out[row * pitch + column] = compose(a, b, m, column, row);
    scratch_.Unlock(out);
  }
  graphics.DrawPicture(scratch_, x, y, on, translucent);
}

void TileBlender::BlendTilesMasked(TileGraphics& graphics, SpriteHandle& first,
                                   SpriteHandle& second, SpriteHandle& mask, int x, int y,
                                   const TileDrawTarget& on) {
  ComposeAndDraw(graphics, {&first, &second, &mask}, x, y, on, false,
                 [](const TilePixels& a, const TilePixels& b, const TilePixels& m, int c, int r) {
                   return m.At(c, r) == kFirstTerrain ? a.At(c, r) : b.At(c, r);
                 });
}

void TileBlender::OverlayTileMasked(TileGraphics& graphics, SpriteHandle& first,
                                    SpriteHandle& second, int x, int y, const TileDrawTarget& on) {
  ComposeAndDraw(graphics, {&first, &second, nullptr}, x, y, on, true,
                 [](const TilePixels& a, const TilePixels& b, const TilePixels&, int c, int r) {
                   return b.At(c, r) != 1 ? a.At(c, r) : uint8_t{0};
                 });
}

void TileBlender::Smootage2(TileGraphics& graphics, SpriteHandle&, SpriteHandle& second,
                            SpriteHandle& mask, int x, int y, const TileDrawTarget& on) {
  TheTraceLog << "Smootage2 FUNC\r\n";
  ComposeAndDraw(graphics, {nullptr, &second, &mask}, x, y, on, false,
                 [](const TilePixels&, const TilePixels& b, const TilePixels& m, int c, int r) {
                   // Mask values 1, 2, 7 give 1, the second sprite's pixel, 7.
                   return m.At(c, r) == 2 ? b.At(c, r) : m.At(c, r);
                 });
}
