#pragma once

#include "platform/video/VideoTypes.h"

// A rectangle in pixels, right and bottom exclusive (the RECT of the display).
using PixelRect = platform::Rect;

inline bool IsEmptyRect(const PixelRect& r) {
  return r.left >= r.right || r.top >= r.bottom;
}
