/*
 * Turns map bytes into two lookups per world: one bit a cell for what cannot be crossed, and a
 * sparse table of the cells that hurt. ReadTerrain hands each world's file to AddMap, which
 * spreads the ground's tile lists into tables indexed by tile id and lets ForEachMapCell call back
 * for every cell. A block is unpacked whole before its cells are handed out, so a broken block
 * marks nothing, but the blocks before it are already in the terrain when AddMap returns false.
 */
#include "server/WorldTerrain.h"

#include "platform/files/GameFiles.h"

namespace server_world {

namespace {

constexpr uint16_t kRunBase = 4096;
constexpr size_t kBlockCells = size_t{kMapBlock} * kMapBlock;
constexpr size_t kTableBytes = 4 * kMapBlocks * kMapBlocks;

// The caller must know that four bytes from `at` exist, as the indexing checks nothing. Each byte
// is widened before its shift, so a top byte of 0x80 or more never reaches the sign bit of an int.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
         uint32_t{b[at + 3]} << 24;
}

uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// Calls cell(x, y, id) for each cell of a map file; false for a table or a
// stream that leaves the file or its block.
template <class Cell>
bool ForEachMapCell(const std::vector<uint8_t>& file, Cell cell, std::string* error) {
  if (file.size() < kTableBytes) return Fail(error, "shorter than its table");
  std::vector<uint16_t> ids(kBlockCells);
  for (int b = 0; b < kMapBlocks * kMapBlocks; ++b) {
    size_t at = Le32(file, 4 * static_cast<size_t>(b));
    const std::string which = "block " + std::to_string(b);
    // A position inside the table is refused too, so a block cannot read table entries as cells.
    // Blocks may stand in any order or share a position.
    if (at < kTableBytes || at >= file.size()) return Fail(error, which + " is outside the file");
    for (size_t n = 0; n < kBlockCells;) {
      if (at + 2 > file.size()) return Fail(error, which + " ends early");
      const uint16_t value = Le16(file, at);
      at += 2;
      if (value <= kRunBase) {
        ids[n++] = value;
        continue;
      }
      // A value of 4099 followed by 7 writes three cells of id 7. The id after a run value is
      // taken as it is, even above 4096.
      const size_t run = value - kRunBase;
      if (at + 2 > file.size()) return Fail(error, which + " ends early");
      // Checked before the cells are written, because `ids` has room for exactly one block and a
      // run may not continue into the next.
      if (n + run > kBlockCells) return Fail(error, which + " runs past its end");
      const uint16_t id = Le16(file, at);
      at += 2;
      for (size_t k = 0; k < run; ++k) ids[n++] = id;
    }
    // Blocks and their cells both go row by row: with 24 blocks a row, block 25 starts at x 128, y
    // 128, and its cell 130 lies at x 130, y 129.
    const int x0 = b % kMapBlocks * kMapBlock, y0 = b / kMapBlocks * kMapBlock;
    for (size_t n = 0; n < kBlockCells; ++n)
      cell(static_cast<uint16_t>(x0 + n % kMapBlock), static_cast<uint16_t>(y0 + n / kMapBlock),
           ids[n]);
  }
  return true;
}

}  // namespace

Terrain::Terrain() {
  for (auto& bits : blocked_) bits.assign(size_t{kWorldSize} * kWorldSize / 64, 0);
}

bool Terrain::Blocked(const Place& p) const {
  if (p.world >= kWorlds || p.x >= kWorldSize || p.y >= kWorldSize) return true;
  const size_t cell = CellOf(p);
  return (blocked_[p.world][cell / 64] >> (cell % 64) & 1) != 0;
}

uint16_t Terrain::Damage(const Place& p) const {
  if (p.world >= kWorlds || p.x >= kWorldSize || p.y >= kWorldSize) return 0;
  const auto it = damage_[p.world].find(static_cast<uint32_t>(CellOf(p)));
  return it == damage_[p.world].end() ? 0 : it->second;
}

void Terrain::Block(const Place& p) {
  if (p.world >= kWorlds || p.x >= kWorldSize || p.y >= kWorldSize) return;
  const size_t cell = CellOf(p);
  blocked_[p.world][cell / 64] |= uint64_t{1} << (cell % 64);
}

bool Terrain::SetDamage(const Place& p, uint16_t damage) {
  // A place outside the worlds is dropped but still answers true, so false means only that the
  // table is full.
  if (p.world >= kWorlds || p.x >= kWorldSize || p.y >= kWorldSize) return true;
  auto& cells = damage_[p.world];
  // At the limit a cell that is already held can still get a new damage; only a further cell is
  // refused.
  if (cells.size() >= kMaxHazardCells && !cells.count(static_cast<uint32_t>(CellOf(p))))
    return false;
  cells[static_cast<uint32_t>(CellOf(p))] = damage;
  return true;
}

bool AddMap(Terrain& terrain, uint16_t world, const std::vector<uint8_t>& file,
            const Ground& ground, std::string* error) {
  // One entry for each value a uint16_t can take, so the callback can index with any id from the
  // file without a range check.
  std::vector<bool> blocks(0x10000, false);
  std::vector<uint16_t> damage(0x10000, 0);
  for (uint16_t tile : ground.blocking) blocks[tile] = true;
  for (const Hazard& h : ground.hazards) damage[h.tile] = h.damage;
  bool roomy = true;
  const bool read = ForEachMapCell(
      file,
      [&](uint16_t x, uint16_t y, uint16_t id) {
        if (blocks[id]) terrain.Block({world, x, y});
        // Tiles without damage take no room in the table. When the table is full the walk goes on,
        // so a broken stream found later is reported in place of the hazard count.
        if (damage[id] && !terrain.SetDamage({world, x, y}, damage[id])) roomy = false;
      },
      error);
  if (!read) return false;
  if (!roomy) return Fail(error, "more than " + std::to_string(kMaxHazardCells) + " hazard cells");
  return true;
}

std::optional<Terrain> ReadTerrain(const Ground& ground, std::string* error) {
  Terrain terrain;
  for (uint16_t world = 0; world < kWorlds; ++world) {
    const std::optional<std::vector<uint8_t>> file = platform::ReadGameFile(kMapFiles[world]);
    std::string why;
    if (!file) why = "cannot be read";
    if (file && AddMap(terrain, world, *file, ground, &why)) continue;
    if (error) *error = std::string(kMapFiles[world]) + ": " + why;
    return std::nullopt;
  }
  return terrain;
}

}  // namespace server_world
