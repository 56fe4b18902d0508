#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "server/ServerWorldFiles.h"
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
// The demo's walking (world, x, y). The town's street (rows 1604 to 1606,
// the surface's start on it) ends at a wall across it at x 1610, a stair
// down at its foot leads into the dungeons and a stair there back beside
// it; a cave mouth east of it leads into the caverns, whose lava pool lies
// three steps east of the arrival.
inline constexpr int32_t kDemoStreetRows[2] = {1604, 1606};
inline constexpr int32_t kDemoStreetWallX = 1610;
inline constexpr server_world::Place kDemoTownStair{0, 1609, 1607};
inline constexpr server_world::Place kDemoDungeonArrival{1, 1521, 1518};
inline constexpr server_world::Place kDemoDungeonStair{1, 1523, 1518};
inline constexpr server_world::Place kDemoTownArrival{0, 1608, 1608};
inline constexpr server_world::Place kDemoCaveMouth{0, 1612, 1608};
inline constexpr server_world::Place kDemoCavernArrival{2, 1530, 1525};
inline constexpr server_world::Place kDemoCavernStair{2, 1528, 1525};
inline constexpr server_world::Place kDemoCaveArrival{0, 1612, 1610};
struct DemoArea {
  int32_t x0, y0, x1, y1;  // x0 <= x < x1, y0 <= y < y1
};
inline constexpr DemoArea kDemoLava{1533, 1522, 1543, 1529};  // in the caverns
// What stands west of the surface's start, off the street's walking row (the
// town's figures stand north of it): a closed door and a bag two tiles away
// to the south, a standing character three tiles away below them and a
// sheep that does not wander three tiles away on the street. Each shows
// clear of the others where the mouse picks it.
inline constexpr server_world::StandingObject kDemoDoor{0x00040001, {0, 1588, 1607}, 15, 0};
inline constexpr server_world::StandingObject kDemoBag{0x00040002, {0, 1589, 1608}, 141, 0};
// The character is a townsman of a drawing of its own (no paper doll to dress).
inline constexpr server_world::StandingObject kDemoStander{0x00040003, {0, 1587, 1608}, 10005, 1};
inline constexpr server_world::StandingObject kDemoSheep{0x00040004, {0, 1587, 1605}, 20001, 0};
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

// The stand-in server's walking of the three worlds: what blocks (walls but
// their doors, windows, fences but their gates, water, trees and the dark
// round the halls), the lava that hurts, the portals, the creatures and the
// objects that stand still.
server_world::Ground DemoGround();

// Writes "Game Files\\WorldMap.Map", "DungeonMap.Map", "CavernMap.Map",
// "Map1.Dat" to "Map3.Dat" and the server's walking files (DemoGround);
// false when a file can't be written.
[[nodiscard]] bool WriteDemoWorlds();

}  // namespace tools
