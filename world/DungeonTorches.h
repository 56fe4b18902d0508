#pragma once

#include <array>
#include <cstdint>

// The torches the client places itself in the dungeons (world 1, light 100),
// {x, y, type} in ascending (y, x) order; the object list registers them as
// fixed objects when it is made.
struct DungeonTorchRow {
  int16_t x;
  int16_t y;
  int16_t type;
};

extern const std::array<DungeonTorchRow, 653> DungeonTorches;
