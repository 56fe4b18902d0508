#pragma once

#include <array>
#include <cstdint>

#include "ui/BoxStyle.h"

// The data of one control, made by its box and owned by the control from the
// attach on. The rectangle is relative to the box's left and top, right and
// bottom exclusive.
struct ControlRecord {
  int32_t id = 0;
  uint8_t state = 0;  // the control's focus and event bits
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  std::array<int32_t, 4> extra{};  // cleared at attach; the item area lives here
  BoxStyle style;                  // picture, caption, colours
};
