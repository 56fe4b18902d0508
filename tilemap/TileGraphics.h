#pragma once

#include <cstdint>
#include <string>

#include "platform/video/VideoSurface.h"
#include "platform/video/VideoTypes.h"

class Sprite;
class SpriteHandle;

// Where and how one cell's sprites are drawn: the clip, the word every
// sprite draw passes on unread, the wrap rectangle and the target surface.
struct TileDrawTarget {
  const platform::Rect* clip = nullptr;
  uint16_t word = 0;
  const platform::Rect* wrap = nullptr;
  platform::VideoSurface* target = nullptr;
};

// The tile map's loads and draws of sprites. This class does them; a test
// derives from it to watch which sprites are loaded and drawn where.
class TileGraphics {
 public:
  virtual ~TileGraphics() = default;

  // Loads a pack sprite into its slot by name (nothing when the slot holds
  // one); throws when the packs lack the name.
  virtual void LoadSprite(SpriteHandle& slot, const std::string& name);
  // A pack sprite at (x, y) plus its offsets (the mirror offsets when mirrored).
  virtual int DrawSprite(SpriteHandle& sprite, int x, int y, const TileDrawTarget& on, bool mirror,
                         int translucent);
  // A stand-alone sprite (the black tile, a blended transition).
  virtual void DrawPicture(Sprite& picture, int x, int y, const TileDrawTarget& on,
                           bool translucent = false);
};
