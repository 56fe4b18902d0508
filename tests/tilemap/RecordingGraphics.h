#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "graphics/Sprite.h"
#include "graphics/SpriteHandle.h"
#include "tilemap/TileGraphics.h"

namespace testing_support {

// Loads and draws as the tile map does, and remembers them: the names it
// actually loaded (a slot already holding its sprite is not counted) and every
// sprite drawn, by the name it was loaded under.
class RecordingGraphics : public TileGraphics {
 public:
  struct Draw {
    std::string name;
    int x = 0;
    int y = 0;
    bool mirror = false;
    int translucent = 0;
    platform::VideoSurface* target = nullptr;
    bool operator==(const Draw&) const = default;
  };

  void LoadSprite(SpriteHandle& slot, const std::string& name) override {
    const bool fresh = !slot.IsLoaded();
    TileGraphics::LoadSprite(slot, name);
    if (!fresh) return;
    loads.push_back(name);
    names[slot.Handle()] = name;
  }
  int DrawSprite(SpriteHandle& sprite, int x, int y, const TileDrawTarget& on, bool mirror,
                 int translucent) override {
    draws.push_back({names.count(sprite.Handle()) ? names[sprite.Handle()] : "?", x, y, mirror,
                     translucent, on.target});
    return TileGraphics::DrawSprite(sprite, x, y, on, mirror, translucent);
  }
  void DrawPicture(Sprite& picture, int x, int y, const TileDrawTarget& on,
                   bool translucent) override {
    draws.push_back({&picture == blackTile ? "<black tile>" : "<picture>", x, y, false,
                     translucent ? 1 : 0, on.target});
    pictures.push_back(PicturePixels(picture));
    TileGraphics::DrawPicture(picture, x, y, on, translucent);
  }

  // A copy of a stand-alone sprite's pixels, row after row.
  static std::vector<uint8_t> PicturePixels(Sprite& picture) {
    std::vector<uint8_t> out;
    int32_t pitch = 0;
    uint8_t* px = picture.Lock(&pitch);
    if (!px) return out;
    for (int y = 0; y < picture.GetHeight(); ++y)
      out.insert(out.end(), px + y * pitch, px + y * pitch + picture.GetWidth());
    picture.Unlock(px);
    return out;
  }

  std::vector<std::string> loads;
  std::vector<std::vector<uint8_t>> pictures;  // of every DrawPicture, in order
  std::vector<Draw> draws;
  std::map<uint32_t, std::string> names;
  const Sprite* blackTile = nullptr;  // recorded as "<black tile>"
};

}  // namespace testing_support
