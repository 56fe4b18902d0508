#pragma once

#include <cstdint>

#include "platform/video/VideoSurface.h"
#include "platform/video/VideoTypes.h"

// Where a drawing puts its frame and how it marks it: the clip and target of
// the draw options it builds, and the outline the world asks for.
struct DrawingCanvas {
  const platform::Rect* clip = nullptr;
  platform::VideoSurface* target = nullptr;  // null: BackSurface
  int32_t outline = 0;                       // nonzero: outlined
  int32_t outlineValue = 0;                  // health-like value choosing the outline colour
};
