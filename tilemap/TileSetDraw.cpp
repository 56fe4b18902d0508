// The drawing of one cell: TileSet::DrawTile and the recipes it runs.

#include <string>

#include "core/IntegerMath.h"
#include "core/LogFile.h"
#include "graphics/DrawOptions.h"
#include "tilemap/TileSet.h"
#include "tilemap/TileSetError.h"

namespace {

// Floor ids (and the black tile's 1499) are the only ones floor-only draws.
constexpr int32_t kLastFloorOnlyId = 1499;

// Switches this thread's shadow runs off for one call, and on again however
// the call ends.
class NoShadowScope {
 public:
  explicit NoShadowScope(bool noShadow) {
    // The destructor clears the flag whatever was passed here, so NoShadowRuns is false after a
    // DrawTile call, not set back to an earlier value.
    if (noShadow) NoShadowRuns = true;
  }
  ~NoShadowScope() { NoShadowRuns = false; }
  NoShadowScope(const NoShadowScope&) = delete;
  NoShadowScope& operator=(const NoShadowScope&) = delete;
};

// Runs inside DrawTile's catch block and records the tile id alone; the text of the exception is
// not written.
void LogDrawFailure(int32_t id) {
  LogFile log;
  log.SetFileName("Error.Log");
  log.SetMask(0xFFFFFFFFu);
  LogFileGuard guard(log);
  log.AddText(2, "TileSetError: " + std::to_string(id) + "\r\n");
}

}  // namespace

bool TileSet::DrawTile(int32_t x, int32_t y, int32_t id, const platform::Rect* clip, uint16_t word,
                       const platform::Rect* wrap, bool floorOnly, platform::VideoSurface* target,
                       bool noShadow, int32_t translucent) {
  const NoShadowScope shadows(noShadow);
  // R is drawn at every call, whether the recipe reads it or not.
  const uint32_t r = random_->Next() % 10;
  // This returns false after the random number is taken, so a refused id still moves the random
  // sequence on. DrawFloor reads false as "try the next neighbour". Id 1499 itself passes.
  if (floorOnly && id > kLastFloorOnlyId) return false;
  const TileDrawTarget on{clip, word, wrap, target};
  try {
    // A recipe wins over a custom wall set for the same id. The range test guards the index into
    // CustomWallSets, so id 0, or an id of kTileIds or more, falls through to the black tile when
    // it has no recipe.
    if (const TileRecipe* recipe = TileRecipes::Get().Find(id)) {
      RunRecipe(*recipe, x, y, on, noShadow, translucent, Variables(r));
    } else if (id >= 1 && id < kTileIds && Walls.CustomWallSets[id]) {
      Walls.CustomWallSets[id]->Draw(id, x, y, clip, word, wrap, target, Window.DrawColumn);
    } else {
      graphics_->DrawPicture(Art.BlackTile, x, y, on);
    }
  } catch (...) {
    // No failure leaves DrawTile: a full draw reports true even so, which keeps one bad tile from
    // stopping a whole pass.
    LogDrawFailure(id);
    // A floor search goes on to the next neighbour.
    return !floorOnly;
  }
  return true;
}

TileSet::CellVariables TileSet::Variables(uint32_t r) const {
  CellVariables cell;
  cell.c = static_cast<int64_t>(Window.DrawColumn) + world_->PlayerX();
  cell.r = static_cast<int64_t>(Window.DrawRow) + world_->PlayerY();
  // The sum is cut to 32 unsigned bits before the modulus, so cells left of or above the origin
  // still give a valid index. With r = 50 and c = 135, h is 3072 * 10 + 100 = 30820.
  const uint32_t h = static_cast<uint32_t>(3072 * (cell.r - 40) + (cell.c - 35));
  cell.H = NoiseTable.values[h % TileNoiseTable::kCount];
  cell.R = r;
  return cell;
}

int32_t TileSet::Select(const TileSelector& select, const CellVariables& cell) {
  int64_t value = 0;
  switch (select.term) {
    case TileSelector::Term::Column:
      value = cell.c + select.k;
      break;
    case TileSelector::Term::Row:
      value = cell.r + select.k;
      break;
    case TileSelector::Term::RandomMod:
      // This takes a further number from the generator, independent of the cell's R, so two such
      // selections in one recipe can differ.
      value = random_->Next();
      break;
    case TileSelector::Term::R:
      value = cell.R;
      break;
    case TileSelector::Term::HalfR:
      value = cell.R / 2;
      break;
  }
  // A floor modulo keeps the result in 0 to n - 1 for negative world positions too: c = -1, k = 0,
  // n = 4 gives 3, so the pattern runs on unbroken across zero.
  return static_cast<int32_t>(FloorModulo(value, select.n));
}

int32_t TileSet::SlotIndex(const TileRecipeDraw& draw, const CellVariables& cell) {
  if (draw.kind == TileRecipeDraw::Kind::Grid) {
    const TerrainGrid& grid = TileCatalogue::Grids()[draw.grid];
    // Slots lie row by row. In a grid of 4 rows and 6 columns, r = 3 and c = 4 give row 13 mod 4 =
    // 1 and column 19 mod 6 = 1, so index 1 * 6 + 1 = 7.
    return static_cast<int32_t>(FloorModulo(cell.r + 10, grid.rows) * grid.columns +
                                FloorModulo(cell.c + 15, grid.columns));
  }
  if (draw.kind == TileRecipeDraw::Kind::Run || draw.kind == TileRecipeDraw::Kind::OneOf)
    return Select(draw.select, cell);
  return 0;
}

SpriteHandle& TileSet::RecipeSlot(const TileRecipeDraw& draw, int32_t index) const {
  // A draw's slots are consecutive from firstSlot, in the order of its names; the same index must
  // fit both. The throw ends the recipe and is logged by DrawTile, while draws already made stay
  // on the surface.
  SpriteHandle& slot = *recipeSlots_[draw.firstSlot + static_cast<uint32_t>(index)];
  if (!slot.IsLoaded())
    throw TileSetError("sprite \"" + draw.names[static_cast<size_t>(index)] + "\" not loaded");
  return slot;
}

void TileSet::RunRecipe(const TileRecipe& recipe, int32_t x, int32_t y, const TileDrawTarget& on,
                        bool noShadow, int32_t translucent, const CellVariables& cell) {
  if (recipe.choice == TileRecipe::Choice::Nothing) return;
  if (recipe.nothingInNoShadow && noShadow) return;
  if (recipe.choice == TileRecipe::Choice::Blend) {
    const TransitionFamily& family = TileRecipes::Get().Families()[recipe.family];
    SpriteHandle& first = RecipeSlot(family.first, SlotIndex(family.first, cell));
    SpriteHandle& second = RecipeSlot(family.second, SlotIndex(family.second, cell));
    // The mask order counts from 1 and the slots from 0, hence the subtraction. Both terrains are
    // picked with the same cell, so each continues its own pattern across the transition.
    SpriteHandle& mask = RecipeSlot(family.masks, TransitionFamily::kMaskOrder[recipe.member] - 1);
    blender_.BlendTilesMasked(*graphics_, first, second, mask, x, y, on);
    return;
  }
  size_t option = 0;
  switch (recipe.choice) {
    case TileRecipe::Choice::Noise:
      // H counts from 1, so a zero in the noise table would index before the start of noiseOption.
      option = static_cast<size_t>(recipe.noiseOption[cell.H - 1]);
      break;
    case TileRecipe::Choice::Column:
      option = static_cast<size_t>(Select(recipe.first, cell));
      break;
    case TileRecipe::Choice::Pair:
      // The two selections form one row-by-row index: with second.n = 3, a first of 2 and a second
      // of 1 choose option 7. The options list must hold first.n * second.n entries.
      option = static_cast<size_t>(Select(recipe.first, cell) * recipe.second.n +
                                   Select(recipe.second, cell));
      break;
    default:
      break;
  }
  for (const TileRecipeDraw& draw : recipe.options[option])
    DrawRecipeDraw(draw, x, y, on, translucent, cell);
}

void TileSet::DrawRecipeDraw(const TileRecipeDraw& draw, int32_t x, int32_t y,
                             const TileDrawTarget& on, int32_t translucent,
                             const CellVariables& cell) {
  if (draw.kind == TileRecipeDraw::Kind::BlackTile) {
    graphics_->DrawPicture(Art.BlackTile, x, y, on);
    return;
  }
  if (draw.kind == TileRecipeDraw::Kind::Unfilled)
    throw TileSetError("a sprite slot no loader fills");
  const int32_t index = SlotIndex(draw, cell);
  SpriteHandle& sprite = RecipeSlot(draw, index);
  // With fromRightEdge, x + dx names the sprite's right side: x = 100, dx = 32 and a width of 50
  // put the left side at 82.
  const int32_t left = x + draw.dx - (draw.fromRightEdge ? sprite.GetWidth() : 0);
  graphics_->DrawSprite(sprite, left, y + draw.dy, on, draw.mirror,
                        draw.translucent ? translucent : 0);
}
