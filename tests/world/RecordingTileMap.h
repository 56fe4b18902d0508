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
  int restores = 0;
  int saves = 0;
  std::vector<Overlap> overlaps;
};

}  // namespace testing_support
