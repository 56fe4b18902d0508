/*
 * Passes loads and draws straight on to the sprite handle, through one shared instance that is
 * built when Standard is first called.
 */
#include "world/DrawingSprites.h"

#include "graphics/SpriteHandle.h"

uint32_t DrawingSprites::Load(SpriteHandle& handle, const std::string& name, uint32_t hint) {
  return handle.LoadFromPack(name.c_str(), hint);
}

int DrawingSprites::Draw(SpriteHandle& handle, int32_t x, int32_t y, const DrawOptions& options) {
  return handle.Draw(x, y, &options);
}

DrawingSprites& DrawingSprites::Standard() {
  static DrawingSprites sprites;
  return sprites;
}
