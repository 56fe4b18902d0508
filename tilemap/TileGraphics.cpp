/*
 * Forwards the tile map's sprite loads and draws to the sprite classes, unpacking a TileDrawTarget
 * into their separate arguments.
 */
#include "tilemap/TileGraphics.h"

#include "graphics/Sprite.h"
#include "graphics/SpriteHandle.h"

void TileGraphics::LoadSprite(SpriteHandle& slot, const std::string& name) {
  slot.Load(name.c_str(), 0);
}

int TileGraphics::DrawSprite(SpriteHandle& sprite, int x, int y, const TileDrawTarget& on,
                             bool mirror, int translucent) {
  return sprite.DrawEx(x, y, on.clip, on.word, on.wrap, on.target, mirror, 0, translucent);
}

void TileGraphics::DrawPicture(Sprite& picture, int x, int y, const TileDrawTarget& on,
                               bool translucent) {
  // Such a picture is not mirrored here, and its translucency is on or off, passed as 1 or 0.
  picture.Draw(x, y, on.clip, on.word, on.wrap, on.target, false, 0, translucent ? 1 : 0);
}
