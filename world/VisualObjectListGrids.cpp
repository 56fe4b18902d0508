/*
 * Works out which object lies under the cells of the view and records it in the shared hit grids.
 * A rebuild clears them, then walks the object list in order and lets the player and the objects
 * near enough claim the cells of their hit boxes. A cell goes to the claimant with the smaller
 * distance to its centre, and an equal distance mostly lets the later one win, so the list order
 * matters.
 */
#include <cstdlib>

#include "core/BoxDrawingWord.h"
#include "graphics/HelpScreen.h"
#include "world/HitGrid.h"
#include "world/ObjectCatalogue.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace {

// Integer halves rounded up, as the footprint's centre column needs them.
int32_t HalfUp(int32_t n) {
  return n >= 0 ? (n + 1) / 2 : n / 2;
}

bool StandsOnItsCell(int32_t type) {
  return (type >= 10001 && type <= 14999) || (type >= 20001 && type <= 24999);
}

}  // namespace

void VisualObjectList::ClaimCell(int32_t column, int32_t row, uint32_t distance, int32_t highlight,
                                 int32_t id) const {
  if (distance > static_cast<uint32_t>(DistanceGrid.Get(column, row))) return;
  const int32_t mode = ThePlayer.HighlightMode;
  // A match here makes the object give way: in mode 0, highlight 0 or 3 leaves a cell already held
  // with class 2, and in mode 2, highlight 2 leaves a cell held by any id, even when it is nearer.
  const bool preferred =
      ((highlight == 0 || highlight == 3) && mode == 0) || (highlight == 2 && mode == 2);
  if (preferred && IdGrid.Get(column, row) != 0 && (ClassGrid.Get(column, row) == 2 || mode == 2))
    return;
  ClassGrid.Set(column, row, highlight);
  IdGrid.Set(column, row, id);
  DistanceGrid.Set(column, row, static_cast<int32_t>(distance));
}

void VisualObjectList::RasterizeObject(const VisualObject* obj) const {
  // Nothing in the world is picked through a box or the help page.
  if (BoxDrawingWord.load() != 0 || TheHelpScreen.IsShown()) return;
  const int32_t baseColumn = View.halfViewWidth + (obj ? obj->viewX : 0);
  const int32_t baseRow = View.halfViewHeight + (obj ? obj->viewY : 0) + 1;
  if (!obj) {
    // With j from -7 to 1, (j + 3) / 5 truncates to 0 in each row, so column 0 claims at distance
    // 0 and column -1 at distance 1.
    for (int32_t j = -7; j <= 1; ++j)
      for (int32_t i = -1; i <= 0; ++i)
        ClaimCell(baseColumn + i, baseRow + j, uint32_t(std::abs(i) + std::abs((j + 3) / 5)),
                  Own.playerObject.highlight, ThePlayer.id);
    return;
  }
  // With hitLeft 1 and hitRight 2 the columns run from -1 to 2 and the centre is HalfUp(3) - 1 =
  // 1.
  const int32_t ci = HalfUp(obj->hitLeft + obj->hitRight) - obj->hitLeft;
  const int32_t cj = (obj->hitTop + obj->hitBottom) / 2 - obj->hitTop;
  const int32_t q = obj->type > 10000 ? 5 : 2;
  for (int32_t j = -obj->hitTop; j < obj->hitBottom; ++j)
    for (int32_t i = -obj->hitLeft; i <= obj->hitRight; ++i)
      ClaimCell(baseColumn + i, baseRow + j, uint32_t(std::abs(i - ci) + std::abs((j - cj) / q)),
                obj->highlight, obj->id);
  if (StandsOnItsCell(obj->type))
    OccupiedGrid.Set(View.halfViewWidth + obj->viewX - 1, View.halfViewHeight + obj->viewY - 1, 1);
}

// Equal distances favour the later claim, so the player goes in ahead of the first object, doors
// aside, on his row or lower.
bool VisualObjectList::RasterizesThePlayerBefore(const VisualObject& obj) {
  return obj.viewY >= 0 && !ObjectCatalogue::IsDoor(obj.type);
}

bool VisualObjectList::InGridRange(const VisualObject& obj) const {
  // Either axis suffices: cells outside the grid are lost anyway.
  return std::abs(obj.viewX) < View.halfViewWidth || std::abs(obj.viewY) < View.halfViewHeight;
}

void VisualObjectList::RebuildGrids() {
  ClearHitGrids();
  bool playerDone = false;
  objects.First();
  while (objects.Next()) {
    const VisualObject& obj = *objects.Current();
    if (!playerDone && RasterizesThePlayerBefore(obj)) {
      RasterizeObject(nullptr);
      playerDone = true;
    }
    if (InGridRange(obj)) RasterizeObject(&obj);
  }
  if (!playerDone) RasterizeObject(nullptr);
}
