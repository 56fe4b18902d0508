#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/ServerWorldFiles.h"

namespace server_world {

inline constexpr const char* kMapFiles[kWorlds] = {
    "Game Files\\WorldMap.Map", "Game Files\\DungeonMap.Map", "Game Files\\CavernMap.Map"};
// A map file: 24 x 24 blocks of 128 x 128 tile ids, found through a table of
// 576 little-endian u32 file positions at its start; each block a stream of
// little-endian u16 values, an id up to 4096 as itself, above it a run of
// (value - 4096) cells of the id that follows.
inline constexpr int kMapBlock = 128;
inline constexpr int kMapBlocks = kWorldSize / kMapBlock;
// Cells of hazards a world may hold: they are kept one by one.
inline constexpr size_t kMaxHazardCells = 100000;

// What the walking needs of the three worlds' maps: one bit a cell for the
// cells a walker cannot cross, and the cost of the few that hurt. A new
// terrain blocks and hurts nowhere.
class Terrain {
 public:
  Terrain();

  // Outside the worlds every cell is blocked.
  bool Blocked(const Place& place) const;
  uint16_t Damage(const Place& place) const;

  void Block(const Place& place);
  // False when the world holds kMaxHazardCells already.
  bool SetDamage(const Place& place, uint16_t damage);

 private:
  static size_t CellOf(const Place& p) { return size_t{p.y} * kWorldSize + p.x; }
  std::array<std::vector<uint64_t>, kWorlds> blocked_;
  std::array<std::unordered_map<uint32_t, uint16_t>, kWorlds> damage_;
};

// The terrain of the game folder's three maps under the ground's tiles;
// nullopt with the file and reason in `error` when a map is missing or
// does not hold its blocks.
std::optional<Terrain> ReadTerrain(const Ground& ground, std::string* error);

// One map's bytes laid over the terrain of `world`.
[[nodiscard]] bool AddMap(Terrain& terrain, uint16_t world, const std::vector<uint8_t>& file,
                          const Ground& ground, std::string* error);

}  // namespace server_world
