#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TerrainGrid;

namespace tools {

// The ground of the demo's tile art: 32 x 16 RAW tiles of the tile map's
// view, the ground seen from above and halved in height. A terrain grid is
// one texture of columns x rows tiles that repeats (grass with its blades,
// earth with pebbles, rippled water, cracked rock, the halls' stones), so
// each tile joins its neighbours. The numbered floors the recipes lay out
// as a block (a road's four pieces, the square's slabs, the halls'
// flagstones) are the parts of one repeating block; the floors drawn at
// random (sand, lava, ice, planks, shallow water) join themselves and one
// another.

// Tile (column, row) of a grid, both from 1.
std::vector<uint8_t> TerrainGridTile(const TerrainGrid& grid, int column, int row);

// A floor sprite by its name ("Floor: Wooden 3", "Town Road 2", ...).
std::vector<uint8_t> FloorTile(const std::string& name);

}  // namespace tools
