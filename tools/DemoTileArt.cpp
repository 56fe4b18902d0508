#include "tools/DemoTileArt.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/AsciiCase.h"
#include "tilemap/CustomWallSet.h"
#include "tilemap/TileCatalogue.h"
#include "tilemap/TileRecipes.h"
#include "tilemap/TileSet.h"
#include "tools/NckEncoder.h"
#include "tools/TransitionMasks.h"

namespace tools {

namespace {

constexpr int kTileW = 32;
constexpr int kTileH = 16;
constexpr uint8_t kTransparent = 0;
constexpr uint8_t kShadow = 1;

// Ramp r (0..7) at step s (0..30) of the demo palette.
uint8_t Ramp(int r, int s) {
  return static_cast<uint8_t>(2 + r * 31 + std::clamp(s, 0, 30));
}

uint32_t Hash(const std::string& text) {
  uint32_t h = 2166136261u;
  for (char c : text) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

int TrailingNumber(const std::string& name) {
  size_t digits = name.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
  return digits == name.size() ? 0 : std::stoi(name.substr(digits, 6));
}

// How a name is first drawn: its offset from the cell, and what kind of piece it is.
struct Placement {
  int dx = 0;
  int dy = 0;
  bool fromRightEdge = false;
  enum class Kind { Floor, Flat, Standing } kind = Kind::Standing;
};

std::map<std::string, Placement> Placements() {
  std::map<std::string, Placement> out;
  auto note = [&out](const std::string& name, Placement p) {
    out.emplace(platform::AsciiLowered(name), p);
  };
  const TileRecipes& recipes = TileRecipes::Get();
  for (int32_t id = 1; id <= TileRecipes::kLastRecipeId; ++id) {
    const TileRecipe* recipe = recipes.Find(id);
    if (!recipe) continue;
    Placement::Kind kind = id < 1500   ? Placement::Kind::Floor
                           : id < 2000 ? Placement::Kind::Flat
                                       : Placement::Kind::Standing;
    for (const TileRecipeDraws& option : recipe->options)
      for (const TileRecipeDraw& draw : option)
        for (const std::string& name : draw.names)
          note(name, {draw.dx, draw.dy, draw.fromRightEdge, kind});
  }
  const std::vector<CustomWallSet::Piece> fence =
      CustomWallSet::Pieces(TileSet::kFenceName, TileSet::kFenceVariants, TileSet::kFenceKinds);
  for (const CustomWallSet::Piece& piece : fence) {
    Placement p;
    if (piece.group == CustomWallSet::kCorner) {
      const int32_t roleOfHandle[4] = {1, 2, 0, 3};
      CustomWallSet::RoleOffset(roleOfHandle[piece.handle], TileSet::kFenceVariants, p.dx, p.dy);
    }
    note(piece.name, p);
  }
  return out;
}

// The ramp and steps of a terrain grid.
struct GridLook {
  const char* grid;
  int ramp;
  int step;
};
constexpr GridLook kGridLooks[] = {
    {"GreenGrass", 1, 15},
    {"EarthTile", 2, 13},
    {"Water", 3, 14},
    {"Grass", 1, 9},
    {"HardRock", 0, 11},
    {"DGrass", 5, 9},
    {"DungeonRockFloor", 0, 6},
    {"CavernFloor", 6, 9},
    {"DungeonFloorOverHeadLight1", 5, 15},
    {"DungeonFloorOverHead2", 0, 16},
};

// A terrain tile: a speckled ground with c and r as four-bit marks on the top row.
std::vector<uint8_t> GridTile(int ramp, int step, int column, int row) {
  std::vector<uint8_t> px(kTileW * kTileH);
  for (int y = 0; y < kTileH; ++y)
    for (int x = 0; x < kTileW; ++x) {
      const int speckle = ((x * 5 + y * 11 + column * 3 + row * 7) % 9 == 0) ? 3 : 0;
      px[y * kTileW + x] = Ramp(ramp, step + speckle + (y >= 12 ? -1 : 0));
    }
  for (int bit = 0; bit < 4; ++bit) {
    const bool c = (column >> (3 - bit)) & 1, r = (row >> (3 - bit)) & 1;
    for (int x = 0; x < 3; ++x) {
      px[1 * kTileW + 2 + bit * 3 + x] = c ? Ramp(ramp, step + 10) : Ramp(ramp, step - 5);
      px[1 * kTileW + 18 + bit * 3 + x] = r ? Ramp(ramp, step + 10) : Ramp(ramp, step - 5);
    }
  }
  return px;
}

int FloorRamp(const std::string& name) {
  struct Word {
    const char* word;
    int ramp;
  };
  static const Word kWords[] = {{"Desert", 5}, {"Wooden", 2}, {"Lava", 4},    {"Ice", 7},
                                {"ShaWat", 3}, {"srf", 1},    {"Townrsmo", 2}};
  for (const Word& w : kWords)
    if (name.find(w.word) != std::string::npos) return w.ramp;
  return 0;
}

// A floor: its material's colour, the variant's number as stripes.
std::vector<uint8_t> FloorTile(const std::string& name) {
  const int ramp = FloorRamp(name);
  const int n = TrailingNumber(name);
  const uint32_t h = Hash(name);
  std::vector<uint8_t> px(kTileW * kTileH);
  for (int y = 0; y < kTileH; ++y)
    for (int x = 0; x < kTileW; ++x) {
      const bool stripe = ((x + (h % 7)) % (4 + n % 5)) == 0;
      const bool joint = y == kTileH - 1 || x == 0;
      px[y * kTileW + x] = Ramp(ramp, joint ? 6 : (stripe ? 20 : 12 + (y + n) % 3));
    }
  return px;
}

// The box of a piece: wide enough to reach from its drawing point over its
// cell, tall enough to stand on the cell's bottom edge.
SpritePackWriter::Sprite PieceHeader(const Placement& p, int kind) {
  SpritePackWriter::Sprite s;
  s.kind = static_cast<uint8_t>(kind);
  const int width = p.fromRightEdge ? kTileW + p.dx : kTileW + std::max(0, -p.dx);
  const int height = p.dy < 0 ? kTileH - p.dy : 40;
  s.width = static_cast<uint16_t>(std::clamp(width, 8, 12 * kTileW));
  s.height = static_cast<uint16_t>(std::min(height, 13 * kTileH));
  s.offsetX = static_cast<int16_t>(!p.fromRightEdge && p.dx > 0 ? -p.dx : 0);
  s.offsetY = static_cast<int16_t>(kTileH - p.dy - s.height);
  s.mirrorOffsetX = s.offsetX;
  s.mirrorOffsetY = s.offsetY;
  return s;
}

// A standing piece: a body narrowing towards its top in its own colours,
// outlined, with a shadow at its foot to the right.
std::vector<uint8_t> PiecePixels(const std::string& name, int w, int h, bool withShadow) {
  const uint32_t hash = Hash(name);
  const int ramp = static_cast<int>(hash % 8);
  std::vector<uint8_t> px(static_cast<size_t>(w) * h, kTransparent);
  for (int y = 0; y < h; ++y) {
    const int inset = (h - 1 - y) * (w / 6) / std::max(h - 1, 1);
    for (int x = inset; x < w - inset; ++x) {
      const bool edge = x == inset || x == w - inset - 1 || y == 0 || y == h - 1;
      const bool band = ((y + static_cast<int>(hash % 13)) % 12) < 2;
      px[y * w + x] = edge ? Ramp(ramp, 4) : Ramp(ramp, band ? 24 : 14 + (x * 6) / w);
    }
  }
  if (withShadow)
    for (int y = std::max(0, h - 4); y < h; ++y)
      for (int x = w * 3 / 4; x < w; ++x)
        if (px[y * w + x] == kTransparent) px[y * w + x] = kShadow;
  return px;
}

}  // namespace

void AddDemoTileArt(SpritePackWriter& floors, SpritePackWriter& pieces) {
  std::set<std::string> made;
  auto once = [&made](const std::string& name) {
    return made.insert(platform::AsciiLowered(name)).second;
  };
  SpritePackWriter::Sprite tile;
  tile.width = kTileW;
  tile.height = kTileH;

  for (const GridLook& look : kGridLooks) {
    const TerrainGrid& grid = TileCatalogue::Grids()[TileCatalogue::FindGrid(look.grid)];
    for (int r = 1; r <= grid.rows; ++r)
      for (int c = 1; c <= grid.columns; ++c)
        if (once(grid.SpriteName(c, r)))
          floors.AddRaw(grid.SpriteName(c, r), tile, GridTile(look.ramp, look.step, c, r));
  }
  for (const char* set : {"tmpl1", "tmpl3"})
    for (int m = 1; m <= TransitionMask::kCount; ++m) {
      const std::string name = std::string(set) + " " + std::to_string(m);
      if (once(name)) floors.AddRaw(name, tile, TransitionMask::OfNumber(m).Pixels());
    }

  const std::map<std::string, Placement> placements = Placements();
  auto add = [&](const std::string& name) {
    if (!once(name)) return;
    const auto it = placements.find(platform::AsciiLowered(name));
    const Placement p = it == placements.end() ? Placement{} : it->second;
    if (p.kind == Placement::Kind::Floor) {
      floors.AddRaw(name, tile, FloorTile(name));
      return;
    }
    const bool flat = p.kind == Placement::Kind::Flat;
    SpritePackWriter::Sprite header = PieceHeader(p, flat ? 1 : 2);
    const std::vector<uint8_t> px = PiecePixels(name, header.width, header.height, !flat);
    if (flat) {
      header.colorKeyed = 1;
      header.colorKey = kTransparent;
      pieces.AddRaw(name, header, px);
    } else {
      pieces.AddNck(
          name, header,
          NckEncoder::Encode(px.data(), header.width, header.height, kTransparent, kShadow));
    }
  };
  for (const TileLoader& loader : TileCatalogue::Get().Loaders())
    if (loader.kind == TileLoader::Kind::NamedList)
      for (const std::string& name : loader.names) add(name);
  for (const CustomWallSet::Piece& piece :
       CustomWallSet::Pieces(TileSet::kFenceName, TileSet::kFenceVariants, TileSet::kFenceKinds))
    add(piece.name);
}

}  // namespace tools
