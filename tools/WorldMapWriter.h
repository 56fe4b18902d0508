#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tools {

// Writes world map files: a world of 3072 x 3072 tile ids cut into 24 x 24
// blocks of 128 x 128, each stored as a run-length stream of little-endian
// u16 values (an id up to 4096 as itself, a run as 4096 + count and the id),
// found through a table of 576 u32 file positions at the start. Identical
// blocks are stored once and shared by their table entries.
class WorldMapWriter {
 public:
  static constexpr int kSize = 3072;
  static constexpr int kBlock = 128;
  static constexpr int kBlocks = kSize / kBlock;

  explicit WorldMapWriter(uint16_t fill = 0);

  void Set(int x, int y, uint16_t id);  // outside the world: nothing
  uint16_t Get(int x, int y) const;     // outside the world: 0
  // Cells x0 <= x < x1, y0 <= y < y1.
  void Fill(int x0, int y0, int x1, int y1, uint16_t id);

  // One block's stream (16384 ids, row after row).
  static std::vector<uint8_t> EncodeBlock(const uint16_t* ids);
  std::vector<uint8_t> Build() const;
  [[nodiscard]] bool Write(std::string_view gamePath) const;

 private:
  std::vector<uint16_t> cells_;
};

// A tile list "Game Files\\Map%d.Dat": the ids, two bytes each, high byte first.
std::vector<uint8_t> TileListBytes(const std::vector<uint16_t>& ids);
[[nodiscard]] bool WriteTileList(std::string_view gamePath, const std::vector<uint16_t>& ids);

}  // namespace tools
