// The step of the view by one tile: the ring, the strips a step uncovers,
// the area reload near its edge and the hand-over to the presentation.

#include <utility>

#include "core/IntegerMath.h"
#include "core/TraceLog.h"
#include "tilemap/TileSet.h"
#include "tilemap/TileSetError.h"

namespace {

bool IsEmpty(const platform::Rect& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

int32_t TileSet::DirectionCode(int32_t dx, int32_t dy) {
  // Numeric keypad: 7 8 9 above, 4 6 beside, 1 2 3 below.
  if (dx < -1 || dx > 1 || dy < -1 || dy > 1 || (dx == 0 && dy == 0)) return 0;
  return 5 + dx - 3 * dy;
}

void TileSet::CopyRing(platform::VideoSurface& target) {
  const ScrollRing& ring = Scroll;
  for (size_t k = 0; k < ring.WrapDest.size(); ++k) {
    if (IsEmpty(ring.WrapDest[k])) continue;
    if (target.Blt(&ring.WrapDest[k], Surfaces.WorldSurface.get(), &ring.WrapSource[k],
                   platform::DDBLT_WAIT) != platform::DD_OK)
      throw TileSetError("the ring's quadrant " + std::to_string(k) + " was not copied");
  }
}

int32_t TileSet::Move(int32_t newX, int32_t newY) {
  ScrollRing& ring = Scroll;
  if (ring.StepsPending != 0) {
    TheTraceLog << "Y'a-t-il un bug ?\r\n";
    return DirectionCode(ring.MoveX, ring.MoveY);
  }
  const int32_t playerX = world_->PlayerX(), playerY = world_->PlayerY();
  const int64_t dx = static_cast<int64_t>(newX) - playerX;
  const int64_t dy = static_cast<int64_t>(newY) - playerY;
  if (dx < -1 || dx > 1 || dy < -1 || dy > 1) {
    TheTraceLog << "* ERR = MovX || MovY > 1\r\n";
    throw TileSetError("a step of more than one tile");
  }

  // A reload that fails undoes the move; the area itself is loaded all or
  // nothing, so it still holds what the view shows.
  const int32_t oldX = Region.xPos, oldY = Region.yPos;
  const ScrollRing before = ring;
  try {
    ring.Begin(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
    Region.Step(ring.MoveX, ring.MoveY);
    world_->SetPlayerPosition(playerX + ring.MoveX, playerY + ring.MoveY);
    CheckReload();
  } catch (...) {
    TheTraceLog << "* ERR = T1-1\r\n";
    Region.xPos = oldX;
    Region.yPos = oldY;
    world_->SetPlayerPosition(playerX, playerY);
    ring = before;
    throw;
  }
  ring.TurnRing(Geometry.TileWidth, Geometry.TileHeight);

  TraceFailure("* ERR = T1-2\r\n", [&] {
    ring.SetWrapRects(ring.RingX, ring.RingY);
    DrawEdgeStrip((ring.MoveX != 0 ? 2 : 0) | (ring.MoveY != 0 ? 1 : 0));
  });

  // The view shows the old position until the scroll has run.
  ring.HoldBack();
  return DirectionCode(ring.MoveX, ring.MoveY);
}

void TileSet::CheckReload() {
  // The window reaches ViewWidth / 2 + 1 cells and more past xPos; reload
  // before it would leave the area. The ring keeps its pixels: the new area
  // holds the same world cells.
  if (Region.NeedsReload(Geometry.ViewWidth, Geometry.ViewHeight))
    LoadArea(world_->PlayerX() - Region.AreaWidth / 2, world_->PlayerY() - Region.AreaHeight / 2,
             Region.World);
}

void TileSet::DrawRowStrip(const platform::Rect& ring) {
  const bool down = Scroll.MoveY == 1;
  const int32_t r = down ? Geometry.ViewHeight + 26 : 26;
  Window.StripOffset = Scroll.RingX / Geometry.TileWidth;
  for (int32_t j = 25; j <= Geometry.ViewWidth + 26; ++j) {
    const int32_t x =
        static_cast<int32_t>(FloorModulo(Scroll.RingX + Geometry.TileWidth * (j - 25), kRingWidth));
    DrawFloor(j, r, x, Scroll.PrevRingY, nullptr, &ring);
  }
  // Moving up the clip takes the row above the new one too.
  const platform::Rect clip{Scroll.RingX,
                            down ? Scroll.PrevRingY : Scroll.PrevRingY - Geometry.TileHeight,
                            Scroll.RingX + kRingWidth, Scroll.PrevRingY + Geometry.TileHeight};
  // The rows whose standing tiles can reach into the new one.
  const CellSpan span =
      down ? CellSpan{Geometry.ViewHeight + 1, Geometry.ViewHeight + 49, Geometry.ViewWidth + 49, 0}
           : CellSpan{1, 49, Geometry.ViewWidth + 49, 0};
  DrawStandingCells(span, Scroll.RingX - Geometry.TileWidth * 25,
                    Scroll.PrevRingY - Geometry.TileHeight * r, clip, &ring);
}

void TileSet::DrawColumnStrip(const platform::Rect& ring) {
  const bool right = Scroll.MoveX == 1;
  const int32_t c = right ? Geometry.ViewWidth + 26 : 26;
  Window.StripOffset = Scroll.RingY / Geometry.TileHeight;
  for (int32_t i = 25; i <= Geometry.ViewHeight + 26; ++i) {
    const int32_t y = static_cast<int32_t>(
        FloorModulo(Scroll.RingY + Geometry.TileHeight * (i - 25), kRingHeight));
    DrawFloor(c, i, Scroll.PrevRingX, y, nullptr, &ring);
  }
  const platform::Rect clip{Scroll.PrevRingX, Scroll.RingY, Scroll.PrevRingX + Geometry.TileWidth,
                            Scroll.RingY + kRingHeight};
  const CellSpan span =
      right ? CellSpan{0, Geometry.ViewHeight + 49, Geometry.ViewWidth + 49, Geometry.ViewWidth + 1}
            : CellSpan{0, Geometry.ViewHeight + 49, 49, 1};
  DrawStandingCells(span, Scroll.PrevRingX - Geometry.TileWidth * c,
                    Scroll.RingY - Geometry.TileHeight * 25, clip, &ring);
}

void TileSet::DrawEdgeStrip(int32_t mask) {
  // Every draw here wraps around the ring.
  const platform::Rect ring{0, 0, kRingWidth, kRingHeight};
  Window.Fill(Region, Geometry, kBlackTileId);
  {
    const platform::VideoSurface::DrawBatch batch(*Surfaces.WorldSurface);
    if (mask & 1) TraceFailure("* ERR = T3-2\r\n", [&] { DrawRowStrip(ring); });
    if (mask & 2) TraceFailure("* ERR = T3-3\r\n", [&] { DrawColumnStrip(ring); });
  }
  TraceFailure("* ERR = T3-4\r\n", [&] {
    CopyRing(*Surfaces.ComposeSurface);
    // The objects have not been scrolled yet: they stand a step back.
    const TileSetWorldLock worldLock(*world_, 0);
    world_->DrawObjects(Geometry.RestLeft() - Geometry.TileWidth * Scroll.MoveX,
                        Geometry.RestTop() - Geometry.TileHeight * Scroll.MoveY, false,
                        Surfaces.ComposeSurface.get(), false);
  });
}

void TileSet::SwapViewSurfaces() {
  Surfaces.Swap();
  Fade.Start();
  Scroll.ShowStep();
  {
    // The teleport and jump handlers hold only the TileSet lock.
    const TileSetWorldLock worldLock(*world_, 0);
    world_->ApplyWalkFacing();
  }
  Scroll.StartScroll();
}

void TileSet::ScrollBlit() {
  Redraw.Clear();
  Scroll.SetWrapRects(Scroll.ShownRingX, Scroll.ShownRingY);
  CopyRing(*Surfaces.ViewSurface);
  const TileSetWorldLock worldLock(*world_, 0);
  world_->DrawObjects(Geometry.RestLeft(), Geometry.RestTop(), false, Surfaces.ViewSurface.get(),
                      false);
}
