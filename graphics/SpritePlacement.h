#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "graphics/PixelRect.h"
#include "platform/video/PixelView.h"

// Where a sprite's box lands on its target: clipping, and the pieces of a
// draw on a wrap-around target.
class SpritePlacement {
 public:
  // One piece of a wrapped draw: the sprite is drawn with its box moved left
  // by shiftX and up by shiftY, and only the pixels inside dest are written.
  struct Piece {
    PixelRect dest;
    int32_t shiftX = 0;
    int32_t shiftY = 0;
    friend bool operator==(const Piece&, const Piece&) = default;
  };
  struct Pieces {
    std::array<Piece, 4> piece;
    int count = 0;
  };

  enum class WrapMode {
    WholePeriods,  // the box is brought into the first period, however far away
    OnePeriod,     // the box is moved by at most one period on each axis
  };

  // The box of a sprite of the given size drawn at (x, y); computed wide so
  // that far positions never overflow.
  static PixelRect Box(int64_t x, int64_t y, int64_t width, int64_t height) {
    return {Narrow(x), Narrow(y), Narrow(x + width), Narrow(y + height)};
  }

  // box cut to clip; false when nothing is left.
  static bool Clip(const PixelRect& box, const PixelRect& clip, PixelRect* clipped) {
    const PixelRect r{std::max(box.left, clip.left), std::max(box.top, clip.top),
                      std::min(box.right, clip.right), std::min(box.bottom, clip.bottom)};
    if (IsEmptyRect(r)) return false;
    *clipped = r;
    return true;
  }

  // The pieces of an already clipped box on a torus of wrap's size (wrap's
  // left and top are its origin). Pieces are also cut to `bounds` (the
  // target), so no piece reaches outside it.
  static Pieces Wrap(const PixelRect& clipped, const PixelRect& wrap, const PixelRect& bounds,
                     WrapMode mode);

 private:
  static int32_t Narrow(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  }
};
