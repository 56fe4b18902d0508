#pragma once

#include <algorithm>
#include <cstdint>

#include "world/FrameArray.h"

// The common box of a drawing's frames: the smallest offsets and the largest
// right and bottom edges (offset + size). Right and bottom start at 0; each
// kind of drawing chooses where left and top start.
class FrameBox {
 public:
  FrameBox(int32_t left, int32_t top) : left(left), top(top) {}

  void Add(const SpriteHandle& frame) {
    if (!frame.IsLoaded()) return;
    left = std::min<int32_t>(left, frame.GetOffsetX());
    top = std::min<int32_t>(top, frame.GetOffsetY());
    right = std::max<int32_t>(right, frame.GetOffsetX() + frame.GetWidth());
    bottom = std::max<int32_t>(bottom, frame.GetOffsetY() + frame.GetHeight());
  }
  void Add(FrameArray& frames) {
    for (size_t i = 0; i < frames.Size(); ++i) Add(frames[i]);
  }

  int32_t left;
  int32_t top;
  int32_t right = 0;
  int32_t bottom = 0;
};
