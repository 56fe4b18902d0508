#pragma once

#include <cstdint>
#include <cstdlib>

// Numeric-keypad directions as the objects face them: 8 up the screen
// (north), 2 down, 4 west, 6 east, the corners between.
namespace Facing {

// The direction of a vector of h to the east and v to the south (0 counts
// as east and south): straight when one part is more than twice the other,
// else diagonal.
inline int32_t OfSector(int32_t h, int32_t v) {
  const bool east = h >= 0, south = v >= 0;
  if (std::abs(h) > 2 * std::abs(v)) return east ? 6 : 4;
  if (std::abs(v) > 2 * std::abs(h)) return south ? 2 : 8;
  if (south) return east ? 3 : 1;
  return east ? 9 : 7;
}

inline int32_t Opposite(int32_t direction) {
  return 10 - direction;
}

}  // namespace Facing
