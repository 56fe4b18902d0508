/*
 * Replaces the area's contents and searches it around the player.
 */
#include "tilemap/TileArea.h"

#include <algorithm>

void TileArea::Take(const std::vector<uint16_t>& ids, int32_t x, int32_t y, int32_t world) {
  // Area must already have room for every id in the vector.
  std::copy(ids.begin(), ids.end(), Area.get());
  xPos = x;
  yPos = y;
  World = world;
}

bool TileArea::IsTileNear(int32_t dx, int32_t dy, int32_t id) const {
  for (int32_t q = -2; q <= 2; ++q)
    for (int32_t p = -2; p <= 2; ++p) {
      // Widened to 64 bits so the sums cannot overflow.
      const int64_t ax = static_cast<int64_t>(xPos) + dx + p;
      const int64_t ay = static_cast<int64_t>(yPos) + dy + q;
      if (Contains(ax, ay) && At(ax, ay) == id) return true;
    }
  return false;
}
