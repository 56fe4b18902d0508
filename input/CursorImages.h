#pragma once

#include <array>

#include "graphics/Sprite.h"
#include "platform/video/VideoSurface.h"

// The cursor image table: fifteen 40 x 47 pictures, drawn with their source
// colour key. The start-up code loads the fifteen stand-alone sprites by name
// (LoadSprites), the login screens build the table from their surfaces
// (Cursor::SetImages) and the quit routine frees it. The table holds its own
// references, so a picture stays valid while it is drawn whatever happens
// to the sprite.
class CursorImages {
 public:
  static constexpr int kCount = 15;
  // By index: 0 to 5 the hit-grid classes, 6 to 13 the arrows of directions
  // 1 (up) to 8 (up-left), clockwise, 14 the login screens' finger.
  static constexpr std::array<const char*, kCount> kSpriteNames = {
      "Move Cursor", "Attack Cursor",     "Attack Cursor", "Move Cursor",
      "Move Cursor", "Move Cursor",       "North Cursor",  "North-East Cursor",
      "East Cursor", "South-East Cursor", "South Cursor",  "South-West Cursor",
      "West Cursor", "North-West Cursor", "_Intro Finger",
  };
  using Sprites = std::array<Sprite, kCount>;

  // Loads the fifteen sprites by name. Throws SpritePackError when the packs
  // lack one; the sprites loaded before it stay.
  static void LoadSprites(Sprites& sprites);

  // The table from the sprites' surfaces (an entry stays empty for a
  // sprite without one).
  void Fill(const Sprites& sprites);
  void Free();
  // The picture of an entry; null for an empty entry or an index outside the table.
  platform::SurfacePtr Image(int index) const;

 private:
  std::array<platform::SurfacePtr, kCount> surfaces_;
};
