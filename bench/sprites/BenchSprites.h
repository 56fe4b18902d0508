#pragma once

#include <SDL.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/SpriteData.h"
#include "platform/video/VideoDevice.h"

namespace bench_sprites {

constexpr uint8_t kTransparent = 0;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// Where the 32 x 16 tiles of one full screen go (staggered rows, edges clipped).
const std::vector<std::pair<int, int>>& TilePositions();

// Our side: a 640 x 480 surface of the display stand-in and the two sprites
// as the sprite pack holds them (run-length streams).
class Scene {
 public:
  Scene();
  void DrawCreature(int x, int y);
  void DrawTileScreen();
  void Clear();
  std::vector<uint8_t> TargetPixels() const;

  Picture creature;        // 64 x 96 with a shadow area in index 1
  Picture creatureForSdl;  // the same as our draw shows it (shadow every other pixel)
  Picture tile;            // 32 x 16 diamond

 private:
  std::shared_ptr<platform::VideoDevice> device_;
  platform::SurfacePtr target_;
  SpriteData creatureData_;
  SpriteData tileData_;
};

// Draws both ways on cleared targets and compares every pixel.
bool SameOutput(Scene& scene, SDL_Surface* sdlCreature, SDL_Surface* sdlTile);

}  // namespace bench_sprites
