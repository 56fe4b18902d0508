#pragma once

#include <cstdint>

#include "graphics/Sprite.h"
#include "tilemap/TileGraphics.h"

class SpriteHandle;

// Composes a 32 x 16 tile from pack tiles at draw time and draws it: the
// terrain transitions (BlendTilesMasked) and two routines of the same shape.
// Every input must be a loaded RAW sprite of at least 32 x 16 pixels;
// anything else throws TileSetError before a pixel is read. The result is
// built in one scratch sprite, reused (its owner's lock serialises the draws).
class TileBlender {
 public:
  static constexpr int kWidth = 32;
  static constexpr int kHeight = 16;
  // The mask value that selects the first terrain.
  static constexpr uint8_t kFirstTerrain = 1;

  TileBlender() = default;
  TileBlender(const TileBlender&) = delete;
  TileBlender& operator=(const TileBlender&) = delete;

  // The first sprite's pixel where the mask is 1, the second's elsewhere.
  void BlendTilesMasked(TileGraphics& graphics, SpriteHandle& first, SpriteHandle& second,
                        SpriteHandle& mask, int x, int y, const TileDrawTarget& on);
  // The first sprite's pixel wherever the second's is not 1, colour 0
  // elsewhere; drawn translucent.
  void OverlayTileMasked(TileGraphics& graphics, SpriteHandle& first, SpriteHandle& second, int x,
                         int y, const TileDrawTarget& on);
  // The mask's pixels with every 2 replaced by the second sprite's pixel.
  void Smootage2(TileGraphics& graphics, SpriteHandle& first, SpriteHandle& second,
                 SpriteHandle& mask, int x, int y, const TileDrawTarget& on);

 private:
  template <class Compose>
  void ComposeAndDraw(TileGraphics& graphics, SpriteHandle* const (&inputs)[3], int x, int y,
                      const TileDrawTarget& on, bool translucent, Compose compose);

  Sprite scratch_;
};
