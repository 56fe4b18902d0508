/*
 * Splits a clipped box on a repeating area into at most four pieces inside that area. Wrap picks a
 * base shift, then tests that period and its right, lower and diagonal neighbours, keeping each
 * non-empty overlap with its shift. Sums stay in 64 bits until Narrow.
 */
#include "graphics/SpritePlacement.h"

#include <algorithm>
#include <limits>

namespace {

// Rounds down where C++ division truncates towards zero: FloorDiv(-10, 640) is -1, so with
// wrap.left 0 a box at -10 moves to 630.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

SpritePlacement::Pieces SpritePlacement::Wrap(const PixelRect& clipped, const PixelRect& wrap,
                                              const PixelRect& bounds, WrapMode mode) {
  Pieces out;
  const int64_t pw = static_cast<int64_t>(wrap.right) - wrap.left;
  const int64_t ph = static_cast<int64_t>(wrap.bottom) - wrap.top;
  if (pw <= 0 || ph <= 0 || IsEmptyRect(clipped)) return out;

  int64_t moveX = 0;
  int64_t moveY = 0;
  if (mode == WrapMode::WholePeriods) {
    moveX = FloorDiv(static_cast<int64_t>(clipped.left) - wrap.left, pw) * pw;
    moveY = FloorDiv(static_cast<int64_t>(clipped.top) - wrap.top, ph) * ph;
  } else {
    if (clipped.left >= wrap.right) moveX = pw;
    if (clipped.right <= wrap.left) moveX = -pw;
    if (clipped.top >= wrap.bottom) moveY = ph;
    if (clipped.bottom <= wrap.top) moveY = -ph;
  }

  // With wrap 0 to 640 and a box from 600 to 700, i = 0 yields 600 to 640 unshifted and i = 1
  // yields 0 to 60 with shift 640.
  for (int64_t j = 0; j < 2; ++j) {
    for (int64_t i = 0; i < 2; ++i) {
      const int64_t shiftX = moveX + i * pw;
      const int64_t shiftY = moveY + j * ph;
      // The part of the box that falls into period (i, j), brought back to the first.
      const int64_t left = std::max<int64_t>(clipped.left - shiftX, wrap.left);
      const int64_t top = std::max<int64_t>(clipped.top - shiftY, wrap.top);
      const int64_t right = std::min<int64_t>(clipped.right - shiftX, wrap.right);
      const int64_t bottom = std::min<int64_t>(clipped.bottom - shiftY, wrap.bottom);
      PixelRect piece{Narrow(std::max<int64_t>(left, bounds.left)),
                      Narrow(std::max<int64_t>(top, bounds.top)),
                      Narrow(std::min<int64_t>(right, bounds.right)),
                      Narrow(std::min<int64_t>(bottom, bounds.bottom))};
      if (IsEmptyRect(piece)) continue;
      out.piece[out.count++] = {piece, Narrow(shiftX), Narrow(shiftY)};
    }
  }
  return out;
}
