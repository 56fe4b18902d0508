#pragma once

#include <cstdint>
#include <cstdlib>

// Where the object list places its objects on the tile view, and how far
// from the player it keeps them.
//
// What holds:
// - halfViewWidth and halfViewHeight are w / 2 + 1 and h / 2 + 1 of a view of
//   w x h tiles (SetSize): an object at view position (x, y) stands on the
//   view's cell (halfViewWidth + x, halfViewHeight + y), the player on
//   (halfViewWidth, halfViewHeight).
// - An object further from the player than keepRangeX or keepRangeY tiles on
//   that axis (not Keeps) leaves the list unless others depend on it. The
//   range is 0 until the start-up sets it (15 and 20).
struct ObjectView {
  uint8_t halfViewWidth = 0;
  uint8_t halfViewHeight = 0;
  uint8_t keepRangeX = 0;
  uint8_t keepRangeY = 0;

  void SetSize(int32_t width, int32_t height) {
    halfViewWidth = static_cast<uint8_t>(width / 2 + 1);
    halfViewHeight = static_cast<uint8_t>(height / 2 + 1);
  }
  void SetKeepRange(uint8_t x, uint8_t y) {
    keepRangeX = x;
    keepRangeY = y;
  }
  bool Keeps(int32_t viewX, int32_t viewY) const {
    return std::abs(viewX) <= keepRangeX && std::abs(viewY) <= keepRangeY;
  }
};
