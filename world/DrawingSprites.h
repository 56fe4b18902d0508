#pragma once

#include <cstdint>
#include <string>

#include "graphics/DrawOptions.h"

class SpriteHandle;

// The drawings' loads and draws of pack sprites. This class does them; a
// test derives from it to see which names are looked up with which hint and
// what is drawn where.
class DrawingSprites {
 public:
  virtual ~DrawingSprites() = default;

  // Loads the named sprite into the handle, the pack search starting near
  // `hint` (a handle returned for a nearby sprite, 0 for the whole
  // directory). Returns the handle; throws when the packs lack the name.
  virtual uint32_t Load(SpriteHandle& handle, const std::string& name, uint32_t hint);
  // Draws the handle's sprite at (x, y) plus its offsets.
  virtual int Draw(SpriteHandle& handle, int32_t x, int32_t y, const DrawOptions& options);

  // The one that goes straight to the packs.
  static DrawingSprites& Standard();
};
