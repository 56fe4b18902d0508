#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/LittleEndian.h"

namespace tools {

// The game's files store their numbers little-endian. Put writes in place;
// AppendLe16 and AppendLe32 (core) add to the end.
inline void Put16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

inline void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace tools
