// The loading of the area around the player from a world map file, and the
// preload of the world's graphics from its tile list.

#include <algorithm>
#include <string>
#include <vector>

#include "core/LittleEndian.h"
#include "core/TraceLog.h"
#include "graphics/ActivityIcons.h"
#include "net/MVNPacket.h"
#include "net/SendToServer.h"
#include "net/ServerConnection.h"
#include "platform/files/GameFiles.h"
#include "platform/threads/Thread.h"
#include "platform/time/Clock.h"
#include "tilemap/TileSet.h"
#include "tilemap/TileSetError.h"

namespace {

// Where the blocks of one axis land: the origin's block, its first cell in
// the area, and the area cell under the player.
struct AxisPlacement {
  int32_t origin;  // world cell of the origin's block start (after alignment)
  int32_t skip;    // area cells before the world begins
  int32_t pos;     // area cell under the player
};

// Aligns an origin to the blocks: a positive origin moves to the nearer block
// edge (the player's area cell moves the other way); a negative one skips the
// cells before the world, an even number of them for columns (the copy works
// on pairs of cells).
AxisPlacement Align(int32_t origin, int32_t half, bool evenSkip) {
  AxisPlacement a{origin, 0, half};
  const int32_t block = TileSet::kBlockSize;
  if (origin > 0 && origin % block != 0) {
    const int32_t r = origin % block;
    if (r < block / 2) {
      a.origin -= r;
      a.pos += r;
    } else {
      a.origin += block - r;
      a.pos -= block - r;
    }
  } else if (origin < 0) {
    a.skip = -origin;
    if (evenSkip && a.skip % 2 == 1) {
      a.skip -= 1;
      a.pos -= 1;
    }
    a.origin = 0;
  }
  return a;
}

}  // namespace

void TileSet::DecodeBlock(const uint8_t* stream, size_t bytes, uint16_t* ids) {
  constexpr size_t kCells = static_cast<size_t>(kBlockSize) * kBlockSize;
  size_t in = 0, out = 0;
  while (out < kCells && in + 2 <= bytes) {
    const uint16_t v = ReadLe16(stream + in);
    in += 2;
    if (v <= kRunBase) {
      ids[out++] = v;
      continue;
    }
    // A count with no id after it ends the block.
    if (in + 2 > bytes) break;
    const uint16_t id = ReadLe16(stream + in);
    in += 2;
    const size_t run = std::min<size_t>(v - kRunBase, kCells - out);
    std::fill(ids + out, ids + out + run, id);
    out += run;
  }
}

void TileSet::LoadArea(int32_t x0, int32_t y0, int32_t world) {
  if (!Maps.HasWorld(world)) throw TileSetError("no world " + std::to_string(world));
  if (!Region.Area || Region.AreaWidth != 2 * kBlockSize || Region.AreaHeight != 2 * kBlockSize)
    throw TileSetError("the area holds 2 x 2 blocks");
  const int32_t areaWidth = Region.AreaWidth, areaHeight = Region.AreaHeight;
  const int32_t mapWidth = Maps.MapWidth, mapHeight = Maps.MapHeight;
  const int32_t halfW = areaWidth / 2, halfH = areaHeight / 2;
  const int64_t playerX = static_cast<int64_t>(x0) + halfW;
  const int64_t playerY = static_cast<int64_t>(y0) + halfH;
  if (playerX < 0 || playerX > mapWidth || playerY < 0 || playerY > mapHeight ||
      mapWidth > kBlockSize * kBlocksPerRow || mapHeight > kBlockSize * kBlocksPerRow)
    throw TileSetError("a position outside the world");

  ShowActivityIcon(MapLoadingIndicator);
  platform::GameFile file;
  const std::string& fileName = Maps.WorldFiles[static_cast<size_t>(world)];
  if (!file.Open(fileName, platform::GameFile::Mode::Read))
    throw TileSetError("cannot open " + fileName);
  std::vector<uint8_t> table(kBlockTableBytes);
  if (file.ReadAt(0, table.data(), table.size()) != static_cast<int64_t>(table.size()))
    throw TileSetError(fileName + " is shorter than its block table");

  const AxisPlacement ax = Align(x0, halfW, true);
  const AxisPlacement ay = Align(y0, halfH, false);
  TheTraceLog << "* DRW = " << areaWidth << ", " << areaHeight << ", " << ax.origin << ", "
              << ay.origin << ", " << ax.skip << ", " << ay.skip << ", " << ax.pos << ", " << ay.pos
              << "\r\n";

  std::vector<uint16_t> area(static_cast<size_t>(areaWidth) * areaHeight, kEmptyAreaId);
  std::vector<uint8_t> raw(kBlockStreamBytes);
  std::vector<uint16_t> ids(static_cast<size_t>(kBlockSize) * kBlockSize);
  const int32_t bx = ax.origin / kBlockSize, by = ay.origin / kBlockSize;
  const bool rightInside = ax.origin + areaWidth <= mapWidth;
  const bool bottomInside = ay.origin + areaHeight <= mapHeight;
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t dx = k % 2, dy = k / 2;
    if ((dx && !rightInside) || (dy && !bottomInside)) continue;
    const uint32_t offset = ReadLe32(&table[4 * ((by + dy) * kBlocksPerRow + bx + dx)]);
    // What lies past the end of the file reads as zeros.
    std::fill(raw.begin(), raw.end(), 0);
    std::fill(ids.begin(), ids.end(), 0);
    file.ReadAt(offset, raw.data(), raw.size());
    DecodeBlock(raw.data(), raw.size(), ids.data());
    const int32_t firstColumn = dx * kBlockSize + ax.skip, firstRow = dy * kBlockSize + ay.skip;
    for (int32_t r = firstRow; r < std::min<int32_t>(firstRow + kBlockSize, areaHeight); ++r)
      for (int32_t c = firstColumn; c < std::min<int32_t>(firstColumn + kBlockSize, areaWidth); ++c)
        area[static_cast<size_t>(r) * areaWidth + c] =
            ids[static_cast<size_t>(r - firstRow) * kBlockSize + (c - firstColumn)];
  }
  file.Close();

  // The world's graphics, from its tile list of big-endian ids; without a
  // list nothing is preloaded, and an odd last byte is no id.
  const std::string listName = "Game Files\\Map" + std::to_string(world + 1) + ".Dat";
  const std::vector<uint8_t> list =
      platform::ReadGameFile(listName).value_or(std::vector<uint8_t>{});
  TheServerConnection.ResetKeepAlive();
  TheTraceLog << "* MAP = Load Start, ";
  uint32_t noted = platform::NowMs();
  for (size_t i = 0; i + 1 < list.size(); i += 2) {
    const int32_t id = list[i] * 256 + list[i + 1];
    TheTraceLog << id << ", ";
    try {
      if (!LoadTile(id))
        throw TileSetError("tile list id " + std::to_string(id) + " loads nothing");
    } catch (...) {
      TheTraceLog << "* ERR = Bonjours!\r\n";
      throw;
    }
    if (platform::HasElapsed(platform::NowMs(), noted, kKeepAliveEveryMs)) {
      noted = platform::NowMs();
      MVNPacket keepAlive;
      keepAlive.AddWord(kKeepAlivePacket);
      SendToServer(keepAlive);
      platform::SleepMs(0);
    }
  }
  TheTraceLog << "\r\n* MAP = Load End\r\n";
  platform::SleepMs(kAfterLoadPauseMs);

  Region.Take(area, ax.pos, ay.pos, world);
}
