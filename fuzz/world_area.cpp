// A world map file ("Game Files\\WorldMap.Map") read around a position the
// input's first four bytes choose, and the input's bytes as one block's
// stream. A load is all or nothing: one that fails leaves the area and the
// position as they were. A stream fills a leading run of the block's cells
// and no other.
#include <algorithm>
#include <exception>
#include <vector>

#include "fuzz/TileMapHarness.h"

namespace {

constexpr size_t kCells = size_t{TileSet::kBlockSize} * TileSet::kBlockSize;

void CheckDecode(const uint8_t* data, size_t size) {
  std::vector<uint16_t> a(kCells, 0xAAAA), b(kCells, 0x5555);
  TileSet::DecodeBlock(data, size, a.data());
  TileSet::DecodeBlock(data, size, b.data());
  const size_t reached =
      static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin());
  for (size_t i = reached; i < kCells; ++i)
    if (a[i] != 0xAAAA || b[i] != 0x5555) fuzzing::Fail("a cell past the stream's end changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  TileSet& tiles = fuzzing::UseTileMap();
  CheckDecode(data + 4, size - 4);
  if (!fuzzing::WriteGameFile("Game Files\\WorldMap.Map", data + 4, size - 4)) return 0;
  // Around the world and a little past its edges.
  const int32_t x = (data[0] | (data[1] << 8)) % 3400 - 160;
  const int32_t y = (data[2] | (data[3] << 8)) % 3400 - 160;
  const int32_t half = tiles.Region.AreaWidth / 2;
  const std::vector<uint16_t> before(
      tiles.Region.Area.get(),
      tiles.Region.Area.get() + tiles.Region.AreaWidth * tiles.Region.AreaHeight);
  const int32_t xPos = tiles.Region.xPos, yPos = tiles.Region.yPos;
  try {
    tiles.LoadArea(x - half, y - half, 0);
  } catch (const std::exception&) {
    if (xPos != tiles.Region.xPos || yPos != tiles.Region.yPos ||
        !std::equal(before.begin(), before.end(), tiles.Region.Area.get()))
      fuzzing::Fail("a failed load changed the area");
    return 0;
  }
  if (tiles.Region.xPos < 0 || tiles.Region.xPos >= tiles.Region.AreaWidth ||
      tiles.Region.yPos < 0 || tiles.Region.yPos >= tiles.Region.AreaHeight)
    fuzzing::Fail("the player's cell lies outside the area");
  return 0;
}
