/*
 * Draws the demo's tile sprites and sorts them into the two packs. A first pass over the recipes
 * and the fence records how each name is placed. The terrain grids and transition masks are then
 * written directly, while named sprites and fence pieces look up their placement, which decides
 * the pack, the box size and the encoding. One set of lowercased names spans all these steps, so a
 * name is written only once, by the first step to reach it.
 */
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
#include "tools/DemoPicture.h"
#include "tools/DemoPieceArt.h"
#include "tools/DemoTerrainArt.h"
#include "tools/NckEncoder.h"
#include "tools/TransitionMasks.h"

namespace tools {

namespace {

constexpr int kTileW = 32;
constexpr int kTileH = 16;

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
    // emplace keeps the first entry for a name, so later draws with other offsets or kinds change
    // nothing. Ids are walked upwards, so a name used by both recipe 1200 and recipe 2100 stays a
    // Floor.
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
      // Turns a corner piece's handle into the role RoleOffset expects: handle 0 is role 1, handle
      // 2 is role 0. Other fence pieces keep offset 0, 0.
      const int32_t roleOfHandle[4] = {1, 2, 0, 3};
      CustomWallSet::RoleOffset(roleOfHandle[piece.handle], TileSet::kFenceVariants, p.dx, p.dy);
    }
    note(piece.name, p);
  }
  return out;
}

// The box of a piece: wide enough to reach from its drawing point over its
// cell, tall enough to stand on the cell's bottom edge.
SpritePackWriter::Sprite PieceHeader(const Placement& p, int kind) {
  SpritePackWriter::Sprite s;
  s.kind = static_cast<uint8_t>(kind);
  // A piece drawn left of its cell needs the extra width: dx -40 gives 32 + 40 = 72. Counted from
  // the right edge, the width is 32 + dx instead, and the clamp keeps it at 8 or more.
  const int width = p.fromRightEdge ? kTileW + p.dx : kTileW + std::max(0, -p.dx);
  const int height = p.dy < 0 ? kTileH - p.dy : 40;
  s.width = static_cast<uint16_t>(std::clamp(width, 8, 12 * kTileW));
  s.height = static_cast<uint16_t>(std::min(height, 13 * kTileH));
  // A positive dx is cancelled, so the box starts at the cell's left edge again.
  s.offsetX = static_cast<int16_t>(!p.fromRightEdge && p.dx > 0 ? -p.dx : 0);
  // Uses the height after its limit, so that dy + offsetY + height is always kTileH, the cell's
  // bottom edge. With dy -80 the height is 96 and the offset 0; with dy 0 they are 40 and -24.
  s.offsetY = static_cast<int16_t>(kTileH - p.dy - s.height);
  s.mirrorOffsetX = s.offsetX;
  s.mirrorOffsetY = s.offsetY;
  return s;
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

  for (const TerrainGrid& grid : TileCatalogue::Grids()) {
    for (int r = 1; r <= grid.rows; ++r)
      for (int c = 1; c <= grid.columns; ++c)
        if (once(grid.SpriteName(c, r)))
          floors.AddRaw(grid.SpriteName(c, r), tile, TerrainGridTile(grid, c, r));
  }
  for (const char* set : {"tmpl1", "tmpl3"})
    for (int m = 1; m <= TransitionMask::kCount; ++m) {
      // Both sets get the same mask pixels under their own names, numbered from 1.
      const std::string name = std::string(set) + " " + std::to_string(m);
      if (once(name)) floors.AddRaw(name, tile, TransitionMask::OfNumber(m).Pixels());
    }

  const std::map<std::string, Placement> placements = Placements();
  auto add = [&](const std::string& name) {
    if (!once(name)) return;
    const auto it = placements.find(platform::AsciiLowered(name));
    // A name that no recipe or fence piece mentions becomes a standing piece in a 32 x 40 box.
    const Placement p = it == placements.end() ? Placement{} : it->second;
    if (p.kind == Placement::Kind::Floor) {
      floors.AddRaw(name, tile, FloorTile(name));
      return;
    }
    const bool flat = p.kind == Placement::Kind::Flat;
    SpritePackWriter::Sprite header = PieceHeader(p, flat ? 1 : 2);
    const std::vector<uint8_t> px = PiecePixels(name, header.width, header.height, flat);
    // Flat pieces stay raw and carry their transparent colour in the header; standing ones pass it
    // to the encoder together with the shadow colour.
    if (flat) {
      header.colorKeyed = 1;
      header.colorKey = kDemoTransparent;
      pieces.AddRaw(name, header, px);
    } else {
      pieces.AddNck(name, header,
                    NckEncoder::Encode(px.data(), header.width, header.height, kDemoTransparent,
                                       kDemoShadow));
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
