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

// The direction by the signs of a vector of h to the east and v to the
// south alone; 2 (down) for no vector.
inline int32_t OfSigns(int32_t h, int32_t v) {
  static constexpr int32_t kBySigns[3][3] = {{7, 8, 9}, {4, 2, 6}, {1, 2, 3}};
  const int32_t column = h < 0 ? 0 : h > 0 ? 2 : 1;
  const int32_t row = v < 0 ? 0 : v > 0 ? 2 : 1;
  return kBySigns[row][column];
}

// A real direction: 1 to 9 but the keypad's centre.
inline bool IsValid(int32_t direction) {
  return direction >= 1 && direction <= 9 && direction != 5;
}

inline int32_t Opposite(int32_t direction) {
  return 10 - direction;
}

}  // namespace Facing
