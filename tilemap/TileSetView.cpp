// The composition of the whole tile view and the cell services the world
// model places objects with.

#include <array>
#include <cstring>

#include "core/TraceLog.h"
#include "graphics/DirectDrawDisplay.h"
#include "tilemap/TileSet.h"
#include "tilemap/TileSetError.h"

namespace {

// The neighbours a cell of 1499 and above takes its floor from, in order
// (row offset, column offset).
constexpr std::array<std::array<int32_t, 2>, 8> kFloorNeighbours = {
    {{1, 0}, {1, -1}, {1, 1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}}};

// Id 1499 lies between the two passes: DrawFloor gives it a neighbour's floor, and
// DrawStandingCells skips it because standing tiles start at 1500.
constexpr int32_t kFloorIds = 1499;     // below: floors, drawn in the floor pass
constexpr int32_t kStandingIds = 1500;  // from here: drawn over every floor
constexpr int32_t kOverlapIds = 2000;   // from here: redrawn in front of objects

// The tables an object may stand beside: the cell (rows below, columns
// right), the table's id and the level the object then stands at.
struct TableCell {
  int32_t below;
  int32_t right;
  uint16_t id;
  int8_t level;
};
// GetObjectOffset takes the first entry that matches, so the order decides when an object is near
// two tables. {2, -1, 3037, 4} reads: id 3037 two rows below and one column to the left gives
// level 4.
constexpr TableCell kTableCells[] = {
    {1, 0, 3037, 3},  {2, 0, 3037, 4}, {2, 1, 3037, 4},  {2, -1, 3037, 4}, {3, 0, 3037, 5},
    {1, 0, 2501, 3},  {2, 0, 2501, 4}, {2, -1, 2501, 4}, {2, 1, 2501, 4},  {3, 0, 2501, 5},
    {3, 1, 2501, 5},  {3, 2, 2501, 5}, {4, 1, 2501, 6},  {1, 0, 2002, 3},  {2, 0, 2002, 4},
    {2, -1, 2002, 4}, {2, 1, 2002, 4}, {3, 0, 2002, 5},  {3, -1, 2002, 5}, {3, -2, 2002, 5},
    {4, -1, 2002, 6}, {1, 0, 3041, 3}, {2, 0, 3041, 4},  {2, 1, 3041, 4},  {2, -1, 3041, 4},
    {3, 0, 3041, 5},  {1, 0, 3040, 3}, {1, 0, 3038, 3},  {1, 1, 3038, 3},  {2, 1, 3038, 4},
    {2, 2, 3038, 4},  {1, 0, 3039, 3}, {1, -1, 3039, 3}, {2, -1, 3039, 4}, {2, -2, 3039, 4},
};

}  // namespace

void TileSet::DrawFloor(int32_t column, int32_t row, int32_t x, int32_t y,
                        const platform::Rect* clip, const platform::Rect* wrap) {
  const int32_t columns = Geometry.WindowColumns(), rows = Geometry.WindowRows();
  // The draw position must be set before DrawTile, whose recipes choose sprites by it. It stays on
  // this cell during the neighbour search, so a borrowed floor takes the picture that fits here,
  // not the one at the neighbour.
  Window.DrawAt(column, row);
  const uint16_t id = VisibleId(column, row);
  if (id < kFloorIds) {
    DrawTile(x, y, id, clip, 0, wrap, false, Surfaces.WorldSurface.get(), false, 0);
    return;
  }
  // A standing cell shows a neighbour's floor; none on the buffer's border.
  if (column <= 0 || column >= columns - 1 || row <= 0 || row >= rows - 1) return;
  // The search ends at the first neighbour that draws. A neighbour above 1499, or one whose draw
  // failed, returns false and the next is tried; if all eight do, the cell gets no floor.
  for (const auto& [dr, dc] : kFloorNeighbours)
    if (DrawTile(x, y, VisibleId(column + dc, row + dr), clip, 0, wrap, true,
                 Surfaces.WorldSurface.get(), false, 0))
      return;
}

void TileSet::DrawFloorPass(const platform::Rect& clip) {
  const int32_t columns = Geometry.WindowColumns(), rows = Geometry.WindowRows();
  for (int32_t i = 0; i < rows; ++i)
    for (int32_t j = columns - 1; j >= 0; --j)
      DrawFloor(j, i, Geometry.TileWidth * (j - kSquare), Geometry.TileHeight * (i - kSquare),
                &clip, nullptr);
}

void TileSet::DrawStandingCells(const CellSpan& span, int32_t originX, int32_t originY,
                                const platform::Rect& clip, const platform::Rect* wrap) {
  // Rows run from top to bottom and columns from right to left, both ends included, so a tile
  // covers those above it and to its right where they overlap. Changing the order changes which
  // tall tile is in front.
  for (int32_t i = span.firstRow; i <= span.lastRow; ++i)
    for (int32_t j = span.rightColumn; j >= span.leftColumn; --j) {
      Window.DrawAt(j, i);
      const uint16_t id = VisibleId(j, i);
      if (id >= kStandingIds)
        DrawTile(originX + Geometry.TileWidth * j, originY + Geometry.TileHeight * i, id, &clip, 0,
                 wrap, false, Surfaces.WorldSurface.get(), false, 0);
    }
}

void TileSet::SetRestingRects() {
  const int32_t w = Geometry.TileWidth, h = Geometry.TileHeight;
  // ScreenRect and SmoothSource have the same size for even tile sizes, so copying one to the
  // other does not stretch. With a tile width of 32 and a view width of 21, the screen is 640 wide
  // and the source runs from 48 to 688.
  Surfaces.ScreenRect = {0, 0, w * (Geometry.ViewWidth - 1), h * (Geometry.ViewHeight - 1)};
  Scroll.SmoothSource = {w + w / 2, h + h / 2, w * (Geometry.ViewWidth + 1) - w / 2,
                         h * (Geometry.ViewHeight + 1) - h / 2};
  Surfaces.FullRect =
      Surfaces.FullRectSource = {0, 0, w * (Geometry.ViewWidth + 2), h * (Geometry.ViewHeight + 2)};
}

void TileSet::Teleport(int32_t x, int32_t y, int32_t world, int32_t fade) {
  if (!created_) throw TileSetError("the tile map is not made yet");
  // Only a load that succeeded resets the view.
  LoadArea(x - Region.AreaWidth / 2, y - Region.AreaHeight / 2, world);
  RebuildView();
  if (fade != 0) Fade.Request();
}

void TileSet::RebuildView() {
  Scroll.Rest();
  Window.StripOffset = 0;
  // The window is filled from the region first, since both passes below read their tile ids
  // through it.
  Window.Fill(Region, Geometry, kBlackTileId);
  const platform::Rect clip{0, 0, static_cast<int32_t>(Surfaces.WorldSurface->Width()),
                            static_cast<int32_t>(Surfaces.WorldSurface->Height())};
  {
    // Thousands of tiles into one surface: its lock is taken once for all.
    const platform::VideoSurface::DrawBatch batch(*Surfaces.WorldSurface);
    // All floors go down before the first standing tile; mixing the passes would let a later floor
    // paint over a tall tile's lower neighbour.
    DrawFloorPass(clip);
    const int32_t columns = Geometry.WindowColumns(), rows = Geometry.WindowRows();
    DrawStandingCells({0, rows - 1, columns - 1, 0}, -Geometry.TileWidth * kSquare,
                      -Geometry.TileHeight * kSquare, clip, nullptr);
  }
  // The rectangles must be set before the copy and the object pass, which read FullRect and
  // SmoothSource. The batch above has ended by now, as DirectDraw refuses a Blt on a locked
  // surface.
  SetRestingRects();
  Surfaces.ComposeSurface->Blt(&Surfaces.FullRect, Surfaces.WorldSurface.get(),
                               &Surfaces.FullRectSource, platform::DDBLT_WAIT);
  {
    const TileSetWorldLock worldLock(*world_, 0);
    // The player's picture receives its covering tiles first, so that the object pass that follows
    // can draw the finished figure.
    world_->DrawPlayerOverlap(*this);
    world_->DrawObjects(Scroll.SmoothSource.left, Scroll.SmoothSource.top, false,
                        Surfaces.ComposeSurface.get(), false);
  }
}

int32_t TileSet::DrawOverlap(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f,
                             Sprite& image, int32_t mode) {
  (void)mode;  // the call site's number
  int32_t result = 0;
  platform::VideoSurface* surface = image.GetSurface();
  if (!surface) return result;
  platform::SurfaceDesc desc;
  if (!CheckDD(surface->Lock(desc, platform::DDLOCK_WAIT), "Draw Overlap")) return result;
  // The whole picture becomes the transparent colour, padding at the end of the rows included, so
  // tiles from the last call vanish. The fill writes single bytes and so needs one byte per pixel.
  // The surface is unlocked before DrawTile draws into it.
  std::memset(desc.pixels, image.GetColorKey(),
              static_cast<size_t>(desc.height) * static_cast<size_t>(desc.pitch));
  surface->Unlock();

  const int32_t columns = Geometry.WindowColumns(), rows = Geometry.WindowRows();
  const int32_t c0 = a + kSquare, r0 = b + kSquare + 1;
  const platform::Rect clip{0, 0, image.GetWidth(), image.GetHeight()};
  // The scan covers 26 rows below the object and 15 columns to either side, because a tall tile
  // standing further down can reach up over the figure.
  for (int32_t r = r0 + 2; r <= r0 + 27; ++r) {
    const int32_t y =
        d + Geometry.TileHeight * (r - 26) + 8 * (Geometry.ShownHeight - Geometry.ViewHeight);
    for (int32_t col = c0 + 15; col >= c0 - 15; --col) {
      const int32_t x =
          c + Geometry.TileWidth * (col - 26) + 16 * (Geometry.ShownWidth - Geometry.ViewWidth);
      Window.DrawAt(col, r);
      // Cells on or beyond the window's border are passed over before their id is read.
      if (col <= 0 || col >= columns - 1 || r <= 0 || r >= rows - 1) continue;
      const uint16_t id = VisibleId(col, r);
      if (id < kOverlapIds) continue;
      // Furniture further to the side than below, and a column just beside
      // the object, stay behind it.
      const int32_t k = r - r0 - 1;
      if (c0 - col > k && id > 2000 && id < 2500) continue;
      if (col - c0 > k && id > 2500 && id < 3000) continue;
      if (id == 3020 && (col - c0 == 1 || col - c0 == 2 || c0 - col == 1 || c0 - col == 2))
        continue;
      // The tile is drawn without shadows, relative to the picture's own corner. The result
      // becomes 1 as soon as a tile passes the tests, even if DrawTile logged a failure or its
      // recipe draws nothing.
      DrawTile(x - e - 16, y - f - 8, id, &clip, 0, nullptr, false, surface, true, 0);
      result = 1;
    }
  }
  return result;
}

void TileSet::GetObjectOffset(int32_t a, int32_t b, int32_t& dx, int32_t& dy, int8_t& level) const {
  dx = dy = 0;
  // The row is one more than r0 in DrawOverlap, and the lookup takes one off again, so both count
  // rows below the object from the same line.
  const int32_t col = a + kSquare, row = b + kSquare + 2;
  // The margin leaves room for the table's offsets, up to four rows down and two columns to either
  // side. On this return, as when no table matches, level keeps the caller's value while dx and dy
  // are zero.
  if (col <= 2 || row <= 2 || col >= Geometry.ViewWidth + 47 || row >= Geometry.ViewHeight + 47)
    return;
  for (const TableCell& cell : kTableCells) {
    if (VisibleId(col + cell.right, row + cell.below - 1) != cell.id) continue;
    dx = 0;
    // Beside a table the object is shifted up by three pixels.
    dy = -3;
    level = cell.level;
    return;
  }
}

bool TileSet::IsObjectCell(int8_t dx, int8_t dy) const {
  // The comparison is strict, so 1499 does not count as an object while 1500 and above do.
  return VisibleId(36 + dx, 41 + dy) > kFloorIds;
}

void TileSet::DrawObjectsIntoCompose() {
  // DrawObjects requires the world lock, which is held here for this one pass. The last argument
  // is false because the target is the compose surface, not the frame on the back surface.
  const TileSetWorldLock worldLock(*world_, 0);
  world_->DrawObjects(Geometry.RestLeft(), Geometry.RestTop(), false, Surfaces.ComposeSurface.get(),
                      false);
}
