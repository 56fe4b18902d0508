#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The worlds the tile map loads its areas from: a map file a world, and the
// size every world has.
//
// What holds: WorldFiles holds WorldFileCapacity names, of which the first
// WorldFileCount were given (the position is the world index, the rest are
// empty); a world with a name is MapWidth x MapHeight tiles.
struct WorldMaps {
  std::vector<std::string> WorldFiles;
  int8_t WorldFileCapacity = 0;
  int8_t WorldFileCount = 0;
  int16_t MapWidth = 0;
  int16_t MapHeight = 0;

  // Room for `count` names; the names given before are dropped.
  void SetFileCount(int8_t count);
  // The next world's name; false, and nothing stored, beyond the room.
  [[nodiscard]] bool AddFile(std::string_view name);
  bool HasWorld(int32_t world) const { return world >= 0 && world < WorldFileCount; }
};
