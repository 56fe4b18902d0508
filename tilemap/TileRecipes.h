#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The drawing recipes of the tile ids: which catalogue sprites an id draws,
// where, in which facing and with which variant rule. Kept as data in the
// catalogue's own notation ("\"Wooden Armoir SW\" (30, -15) m", "by H: 1-3
// \"Blood1\"; ...") and read once into the records below; the terrain
// transitions' families come from the table the catalogue's loaders read
// too (tilemap/TerrainTransitions.h).

// What a variant is picked by, for a cell of world-tracking column c and
// row r: (c + k) mod n, (r + k) mod n, a fresh random number mod n, or the
// per-call random number R (whole or halved). Remainders are never negative.
struct TileSelector {
  enum class Term : uint8_t { Column, Row, RandomMod, R, HalfR };
  Term term = Term::Column;
  int32_t k = 0;
  int32_t n = 1;
  int32_t add = 0;  // added to the term: 1 for the numbered runs
};

// One sprite draw of a recipe.
struct TileRecipeDraw {
  enum class Kind : uint8_t {
    Sprite,     // names[0]
    Grid,       // the terrain grid `grid`, by the cell
    Run,        // names[select value - 1]
    OneOf,      // names[select value]
    BlackTile,  // the tile set's black tile
    Unfilled,   // a slot no loader fills: the draw always fails
  };
  Kind kind = Kind::Sprite;
  std::vector<std::string> names;  // Grid: every sprite of the grid, row after row
  int32_t grid = -1;
  TileSelector select;
  int32_t dx = 0;
  int32_t dy = 0;
  bool mirror = false;
  bool translucent = false;    // when the caller asks for translucency
  bool fromRightEdge = false;  // x + dx is where the sprite's right edge lies
  // Where the names' slots start in TileRecipes::SlotNames.
  uint32_t firstSlot = 0;
};

using TileRecipeDraws = std::vector<TileRecipeDraw>;

// A transition family: two terrains blended through a set of 32 masks;
// member j (the family's ids in ascending order) uses mask kMaskOrder[j].
struct TransitionFamily {
  static constexpr std::array<int32_t, 32> kMaskOrder = {2,  1,  4,  3,  7,  8,  5,  6,  11, 12, 9,
                                                         10, 15, 16, 13, 14, 19, 20, 17, 18, 23, 24,
                                                         21, 22, 25, 28, 26, 27, 29, 30, 31, 32};
  std::vector<int32_t> members;  // the ids, ascending
  TileRecipeDraw first;          // the terrain where the mask is 1
  TileRecipeDraw second;
  TileRecipeDraw masks;  // OneOf over the 32 mask names, "tmpl1 1" ... in mask order
  std::string maskSet;   // "tmpl1" or "tmpl3"
};

// The recipe of one id or range of ids.
struct TileRecipe {
  enum class Choice : uint8_t {
    Fixed,   // options[0]
    Noise,   // options[noiseOption[H - 1]], H the cell noise 1 to 11
    Column,  // options[first]
    Pair,    // options[first * second.n + second]
    Blend,   // a transition: member `member` of family `family`
    Nothing,
  };
  Choice choice = Choice::Fixed;
  TileSelector first;
  TileSelector second;
  std::vector<TileRecipeDraws> options;
  std::array<int8_t, 11> noiseOption{};
  bool nothingInNoShadow = false;
  int32_t family = -1;
  int32_t member = -1;
};

class TileRecipes {
 public:
  static constexpr int32_t kLastRecipeId = 3753;

  static const TileRecipes& Get();

  // The recipe of an id, or null (ids without one take the default path).
  const TileRecipe* Find(int32_t id) const {
    return id >= 1 && id <= kLastRecipeId ? byId_[static_cast<size_t>(id)] : nullptr;
  }
  const std::vector<TransitionFamily>& Families() const { return families_; }
  // Every sprite name the recipes draw, one entry per slot a draw uses.
  const std::vector<std::string>& SlotNames() const { return slotNames_; }

  // Reads one recipe written in the catalogue's notation; throws
  // std::invalid_argument when it is malformed. The slots its draws name
  // are appended to `slotNames`.
  static TileRecipe Parse(std::string_view text, std::vector<std::string>& slotNames);

 private:
  TileRecipes();

  std::vector<TileRecipe> recipes_;
  std::vector<TransitionFamily> families_;
  std::vector<std::string> slotNames_;
  std::array<const TileRecipe*, kLastRecipeId + 1> byId_{};
};
