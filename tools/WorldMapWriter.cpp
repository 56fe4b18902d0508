/*
 * Keeps the world as one flat array of ids and turns it into a file image in memory. Set and Fill
 * change cells, Build cuts the array into blocks, runs each through EncodeBlock and records where
 * its stream lies, and Write passes the finished bytes on. The tile list functions use no map
 * state.
 */
#include "tools/WorldMapWriter.h"

#include <map>
#include <string>

#include "core/LittleEndian.h"
#include "platform/files/GameFiles.h"
#include "tools/LittleEndianBytes.h"

namespace tools {

namespace {
constexpr uint16_t kRunBase = 4096;
}

WorldMapWriter::WorldMapWriter(uint16_t fill) : cells_(static_cast<size_t>(kSize) * kSize, fill) {}

void WorldMapWriter::Set(int x, int y, uint16_t id) {
  if (x >= 0 && x < kSize && y >= 0 && y < kSize) cells_[static_cast<size_t>(y) * kSize + x] = id;
}

uint16_t WorldMapWriter::Get(int x, int y) const {
  if (x < 0 || x >= kSize || y < 0 || y >= kSize) return 0;
  return cells_[static_cast<size_t>(y) * kSize + x];
}

// Set drops cells outside the world, so a rectangle may overhang the edges; one with x1 <= x0 or
// y1 <= y0 changes nothing.
void WorldMapWriter::Fill(int x0, int y0, int x1, int y1, uint16_t id) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Set(x, y, id);
}

std::vector<uint8_t> WorldMapWriter::EncodeBlock(const uint16_t* ids) {
  std::vector<uint8_t> out;
  constexpr int kCells = kBlock * kBlock;
  for (int i = 0; i < kCells;) {
    int run = 1;
    while (i + run < kCells && ids[i + run] == ids[i]) ++run;
    // A first word above 4096 announces a run, so a lone id above 4096 has to go out as a run of
    // one: 7, 7, 7, 5000 becomes 4099, 7, 4097, 5000. The longest run, 16384, gives 20480 and
    // still fits 16 bits.
    if (run == 1 && ids[i] <= kRunBase) {
      AppendLe16(out, ids[i]);
    } else {
      AppendLe16(out, static_cast<uint16_t>(kRunBase + run));
      AppendLe16(out, ids[i]);
    }
    i += run;
  }
  return out;
}

std::vector<uint8_t> WorldMapWriter::Build() const {
  std::vector<uint8_t> file(4 * kBlocks * kBlocks, 0);
  // Keyed by the stream's bytes as a string: GCC 12 at -O3 warns falsely
  // (-Wstringop-overread) inside the comparison of byte vectors.
  std::map<std::string, uint32_t> stored;
  std::vector<uint16_t> ids(kBlock * kBlock);
  for (int by = 0; by < kBlocks; ++by)
    for (int bx = 0; bx < kBlocks; ++bx) {
      for (int r = 0; r < kBlock; ++r)
        for (int c = 0; c < kBlock; ++c)
          ids[r * kBlock + c] =
              cells_[static_cast<size_t>(by * kBlock + r) * kSize + bx * kBlock + c];
      std::vector<uint8_t> stream = EncodeBlock(ids.data());
      // The size is taken before the stream is appended, so it is the stream's start; a repeated
      // stream keeps the earlier position. In a world of a single id all 576 entries hold 2304 and
      // the file is 2308 bytes long.
      auto [it, added] = stored.try_emplace(std::string(stream.begin(), stream.end()),
                                            static_cast<uint32_t>(file.size()));
      if (added) {
        file.insert(file.end(), stream.begin(), stream.end());
      }
      Put32(file, 4 * (by * kBlocks + bx), it->second);
    }
  return file;
}

bool WorldMapWriter::Write(std::string_view gamePath) const {
  const std::vector<uint8_t> bytes = Build();
  return platform::WriteGameFile(gamePath, bytes.data(), bytes.size());
}

std::vector<uint8_t> TileListBytes(const std::vector<uint16_t>& ids) {
  std::vector<uint8_t> out;
  for (uint16_t id : ids) {
    out.push_back(static_cast<uint8_t>(id >> 8));
    out.push_back(static_cast<uint8_t>(id));
  }
  return out;
}

bool WriteTileList(std::string_view gamePath, const std::vector<uint16_t>& ids) {
  const std::vector<uint8_t> bytes = TileListBytes(ids);
  return platform::WriteGameFile(gamePath, bytes.data(), bytes.size());
}

}  // namespace tools
