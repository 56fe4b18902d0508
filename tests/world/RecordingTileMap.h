#pragma once

#include <cstdint>
#include <vector>

#include "graphics/Sprite.h"
#include "world/WorldTileMap.h"

namespace testing_support {

// The tile map as a test scripts it: every overlap asked for is kept, and
// answered with `overlapResult`; the other answers are the test's to set.
class RecordingTileMap : public WorldTileMap {
 public:
  struct Overlap {
    int32_t cellX, cellY, x, y, mode;
    Sprite* image;
    FrameInfo frame;
  };

  void DrawOverlap(int32_t cellX, int32_t cellY, int32_t x, int32_t y, Sprite& image, int32_t mode,
                   FrameInfo& frame) override {
    frame.result = overlapResult;
    overlaps.push_back({cellX, cellY, x, y, mode, &image, frame});
    if (wallColour != 0) PaintWall(image);
  }
  int32_t GetObjectOffset(int32_t, int32_t, int8_t& level) override {
    level = standLevel;
    return rowAdjustment;
  }
  void RestoreFlag() override { ++restores; }
  void SaveFlag() override { ++saves; }
  bool Fading() override { return fading; }
  void PendingScrollShift(int32_t& x, int32_t& y) override {
    x = shiftX;
    y = shiftY;
  }

  int32_t overlapResult = 0;
  int32_t rowAdjustment = 0;
  int8_t standLevel = 0;
  bool fading = false;
  int32_t shiftX = 0;
  int32_t shiftY = 0;
  // Not 0: each overlap paints a brick wall of this colour (its mortar
  // eight indices darker, down its palette ramp) over the lower half of the
  // image, as a wall standing in front of the object would.
  uint8_t wallColour = 0;
  int restores = 0;
  int saves = 0;
  std::vector<Overlap> overlaps;

 private:
  void PaintWall(Sprite& image) const {
    int32_t pitch = 0;
    uint8_t* pixels = image.Lock(&pitch);
    if (!pixels) return;
    const int32_t width = image.GetWidth(), height = image.GetHeight();
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        const bool wall = y >= height / 2;
        const bool mortar = y % 6 == 0 || (x + (y / 6 % 2) * 6) % 12 == 0;
        pixels[y * pitch + x] = !wall    ? image.GetColorKey()
                                : mortar ? static_cast<uint8_t>(wallColour - 8)
                                         : wallColour;
      }
    image.Unlock(pixels);
  }
};

}  // namespace testing_support
