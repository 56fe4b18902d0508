#pragma once

#include <cstdint>

#include "ui/BoxStyle.h"

// The geometry of one box, in screen pixels (right and bottom exclusive), with
// its style. A fresh layout is all zero until its box writes the edges.
struct BoxLayout {
  int32_t id = 0;  // the box id the manager finds boxes by
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  // Offsets from left and top of the rectangle that takes mouse events; all
  // four 0: the whole box.
  int32_t hitLeft = 0;
  int32_t hitTop = 0;
  int32_t hitRight = 0;
  int32_t hitBottom = 0;
  BoxStyle style;
};
