#pragma once

#include <cstdint>

// Size and placement of the frame a drawing would show. The drawing fills
// the first four fields; whoever hands the record on to the tile map's
// occlusion stores its answer in `result`.
struct FrameInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t offsetX = 0;  // the mirror offset when the frame is shown mirrored
  int32_t offsetY = 0;
  int32_t result = 0;

  bool operator==(const FrameInfo&) const = default;
};
