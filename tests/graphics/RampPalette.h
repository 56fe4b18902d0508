#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

// 256 red, green, blue triples that tell every entry apart: entry i is
// (10 + i, 20 + i, 30 + i), each mod 256.
inline std::vector<uint8_t> RampPalette() {
  std::vector<uint8_t> rgb(768);
  for (int i = 0; i < 256; ++i) {
    rgb[3 * i] = static_cast<uint8_t>(10 + i);
    rgb[3 * i + 1] = static_cast<uint8_t>(20 + i);
    rgb[3 * i + 2] = static_cast<uint8_t>(30 + i);
  }
  return rgb;
}

}  // namespace testing_support
