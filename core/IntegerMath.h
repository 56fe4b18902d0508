#pragma once

#include <cstdint>

// Division and remainder rounded towards minus infinity: the remainder is
// never negative for a positive divisor, so cells left of or above an origin
// fall into the cell before it and selectors taken modulo n stay in 0..n-1.
constexpr int64_t FloorDivide(int64_t value, int64_t divisor) {
  const int64_t q = value / divisor;
  return (value % divisor != 0 && ((value < 0) != (divisor < 0))) ? q - 1 : q;
}

constexpr int64_t FloorModulo(int64_t value, int64_t divisor) {
  const int64_t r = value % divisor;
  return (r != 0 && ((r < 0) != (divisor < 0))) ? r + divisor : r;
}
