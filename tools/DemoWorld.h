#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/WorldMapWriter.h"

class TileSet;

namespace tools {

// The demo's three worlds, written by mrv-world, and their tile lists.
//
// The surface (world 0) is an island in the sea around (1600, 1600): its
// north holds a square of every transition family (the second terrain
// around a round patch of the first), its middle a town of brick and stucco
// houses with doors and furniture on two roads, trees, and a fenced field
// with every fence piece; a strip of every floor lies in its south. The
// dungeons (world 1) and the caverns (world 2) are halls of their floors and
// walls in the dark around (1520, 1515) and (1530, 1525).
struct DemoStart {
  int32_t x;
  int32_t y;
};
inline constexpr std::array<DemoStart, 3> kDemoStarts = {
    {{1590, 1606}, {1520, 1515}, {1530, 1525}}};
// A cell in the middle of each family's square, in family order.
std::vector<DemoStart> DemoTransitionSquares();

WorldMapWriter DemoSurfaceWorld();
WorldMapWriter DemoDungeonWorld();
WorldMapWriter DemoCavernWorld();

// A world's tile list: every id it holds that has a loader or a wall set,
// and, for an id that draws sprites its own loader does not load (the
// transitions without one, the roads on GreenGrass), an id whose loader does.
std::vector<uint16_t> TileListOf(const WorldMapWriter& world);

// The sizes and world files the start-up gives the tile map, before Create.
void ConfigureAsStartUp(TileSet& tiles);

// Writes "Game Files\\WorldMap.Map", "DungeonMap.Map", "CavernMap.Map" and
// "Map1.Dat" to "Map3.Dat"; false when a file can't be written.
bool WriteDemoWorlds();

}  // namespace tools
