#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The tile catalogue: for every tile id whose graphics a world may need,
// which sprites of the packs its loader loads. The tables are data, written
// in the catalogue's own notation (ids "2014, 3025-3028"; names
// "\"Ice 1\" to \"Ice 10\"") and read once into loader records.

// A closed range of tile ids.
struct TileIdRange {
  int32_t first = 0;
  int32_t last = 0;
};

// Reads "a, b-c, ..." into ranges; throws std::invalid_argument when malformed.
std::vector<TileIdRange> ParseTileIds(std::string_view text);
// Reads "\"A\", \"B 1\" to \"B 3\", ..." into names in order ("B 1", "B 2",
// "B 3"); a run's two ends differ only in their trailing number. Throws
// std::invalid_argument when malformed.
std::vector<std::string> ParseSpriteNames(std::string_view text);

// A terrain: a grid of sprites "Name (c, r)", c = 1..columns, r = 1..rows,
// all RAW because the transitions read their pixels.
struct TerrainGrid {
  const char* name;
  int32_t columns;
  int32_t rows;
  std::string SpriteName(int32_t column, int32_t row) const;
};

// One loader of the catalogue; several ids may share it.
struct TileLoader {
  enum class Kind : uint8_t {
    NamedList,        // loads `names` in order
    TerrainGrid,      // loads grid `grid` row by row and checks every sprite is RAW
    Transition,       // runs the loaders `parts`: two terrains, then a mask set
    MissingGraphics,  // loads nothing; tells the debugger its `names[0]`
    BlackTile,        // reads the black tile
  };

  Kind kind = Kind::NamedList;
  std::vector<TileIdRange> ids;  // empty for the mask sets, which only transitions run
  std::vector<std::string> names;
  int32_t grid = -1;
  std::array<int32_t, 3> parts{-1, -1, -1};  // indices into TileCatalogue::Loaders
};

class TileCatalogue {
 public:
  static constexpr int32_t kTileIds = 4096;
  static constexpr int32_t kGridCount = 10;
  static constexpr const char* kBlackTileName = "Black Tile";

  // The one catalogue, read from its tables on first use.
  static const TileCatalogue& Get();

  static const std::array<TerrainGrid, kGridCount>& Grids();
  // The grid of that name, or -1.
  static int32_t FindGrid(std::string_view name);

  const std::vector<TileLoader>& Loaders() const { return loaders_; }
  // The loaders that name sets of sprites: the grids, the mask sets "tmpl1"
  // and "tmpl3", and the lists of ids 8 ("DesertTile") and 14 ("Floor: Wooden").
  int32_t GridLoader(int32_t grid) const { return gridLoaders_[grid]; }
  int32_t MaskSetLoader(std::string_view set) const;

 private:
  TileCatalogue();
  int32_t Add(TileLoader loader);
  int32_t TerrainLoader(std::string_view terrain) const;

  std::vector<TileLoader> loaders_;
  std::array<int32_t, kGridCount> gridLoaders_{};
  int32_t mask1_ = -1;
  int32_t mask3_ = -1;
  int32_t desertList_ = -1;
  int32_t woodenList_ = -1;
};
