#pragma once

#include <cstdint>

#include "graphics/SpriteHandle.h"

namespace box_sprites {

// Loads a sprite of the packs; one the packs lack leaves the handle empty,
// so it is neither drawn nor measured.
void LoadOrLeaveEmpty(SpriteHandle& sprite, const char* name);
inline int32_t WidthOf(const SpriteHandle& sprite) {
  return sprite.IsLoaded() ? sprite.GetWidth() : 0;
}
inline int32_t HeightOf(const SpriteHandle& sprite) {
  return sprite.IsLoaded() ? sprite.GetHeight() : 0;
}

}  // namespace box_sprites
