#pragma once

#include <cstdint>

// The left click a pass of the login screens read, if any, and where.
struct ScreenClick {
  bool clicked = false;
  bool twice = false;  // a double click
  int32_t x = 0;
  int32_t y = 0;

  // A click inside the rectangle, edges included.
  bool In(int left, int top, int right, int bottom) const {
    return clicked && x >= left && x <= right && y >= top && y <= bottom;
  }
};
