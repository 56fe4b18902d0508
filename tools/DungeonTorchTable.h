#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// One torch the client places in the dungeons: its tile and type (214, or
// 215 for the mirrored one).
struct DungeonTorch {
  int16_t x;
  int16_t y;
  int16_t type;
};

// The 653 dungeon torches in ascending (y, x) order. Only six rows are the
// game's own (the first five and the last); the others are made up by a
// fixed-seed generator that keeps what is known of the table: 281 of type
// 214 and 372 of 215, x from 11 to 1731 and y from 24 to 2746, both ranges
// reached.
std::vector<DungeonTorch> GenerateDungeonTorches();

// The table as the C++ rows that world/DungeonTorches.inc holds.
std::string DungeonTorchTableText(const std::vector<DungeonTorch>& torches);

}  // namespace tools
