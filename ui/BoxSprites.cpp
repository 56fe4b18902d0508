/*
 * Lets a box go on without a picture by swallowing whatever the load throws.
 */
#include "ui/BoxSprites.h"

namespace box_sprites {

void LoadOrLeaveEmpty(SpriteHandle& sprite, const char* name) {
  try {
    sprite.Load(name);
  } catch (...) {
  }
}

}  // namespace box_sprites
