// A world's tile list ("Game Files\\Map1.Dat") read by an area load, which
// preloads each id's graphics; a list with an id no loader takes fails the
// load, which then leaves the area and the position as they were.
#include <algorithm>
#include <exception>
#include <vector>

#include "fuzz/TileMapHarness.h"
#include "tools/WorldMapWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TileSet& tiles = fuzzing::UseTileMap();
  static const bool world = tools::WorldMapWriter(7).Write("Game Files\\WorldMap.Map");
  (void)world;
  if (!fuzzing::WriteGameFile("Game Files\\Map1.Dat", data, size)) return 0;
  const std::vector<uint16_t> before(
      tiles.Region.Area.get(),
      tiles.Region.Area.get() + tiles.Region.AreaWidth * tiles.Region.AreaHeight);
  const int32_t xPos = tiles.Region.xPos, yPos = tiles.Region.yPos, worldIndex = tiles.Region.World;
  try {
    tiles.LoadArea(1500 + static_cast<int32_t>(size % 64), 1500, 0);
  } catch (const std::exception&) {
    if (xPos != tiles.Region.xPos || yPos != tiles.Region.yPos ||
        worldIndex != tiles.Region.World ||
        !std::equal(before.begin(), before.end(), tiles.Region.Area.get()))
      fuzzing::Fail("a failed load changed the area");
    return 0;
  }
  if (tiles.Region.Area[static_cast<size_t>(tiles.Region.yPos) * tiles.Region.AreaWidth +
                        tiles.Region.xPos] != 7)
    fuzzing::Fail("the player's cell is not the world's");
  return 0;
}
