// The step of the view by one tile: the ring, the strips a step uncovers,
// the area reload near its edge and the hand-over to the presentation.

#include <utility>

#include "core/IntegerMath.h"
#include "core/TraceLog.h"
#include "tilemap/TileSet.h"
#include "tilemap/TileSetError.h"

namespace {

void TraceSmoothSource(const char* label, const platform::Rect& r, int32_t moveX, int32_t moveY,
                       int32_t steps) {
  TheTraceLog << label << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << " ("
              << moveX << ", " << TileSet::kScrollStepX << ", " << moveY << ", "
              << TileSet::kScrollStepY << ", " << steps << ")\r\n";
}

void ShiftRect(platform::Rect& r, int32_t dx, int32_t dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}

bool IsEmpty(const platform::Rect& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

}  // namespace

int32_t TileSet::DirectionCode(int32_t dx, int32_t dy) {
  // Numeric keypad: 7 8 9 above, 4 6 beside, 1 2 3 below.
  if (dx < -1 || dx > 1 || dy < -1 || dy > 1 || (dx == 0 && dy == 0)) return 0;
  return 5 + dx - 3 * dy;
}

void TileSet::SetWrapRects(int32_t ringX, int32_t ringY) {
  const int32_t w = kRingWidth, h = kRingHeight, ox = ringX, oy = ringY;
  WrapDest = {{{0, 0, w - ox, h - oy},
               {0, h - oy, w - ox, h},
               {w - ox, 0, w, h - oy},
               {w - ox, h - oy, w, h}}};
  WrapSource = {{{ox, oy, w, h}, {ox, 0, w, oy}, {0, oy, ox, h}, {0, 0, ox, oy}}};
}

void TileSet::CopyRing(platform::VideoSurface& target) {
  for (size_t k = 0; k < WrapDest.size(); ++k) {
    if (IsEmpty(WrapDest[k])) continue;
    if (target.Blt(&WrapDest[k], WorldSurface.get(), &WrapSource[k], platform::DDBLT_WAIT) !=
        platform::DD_OK)
      throw TileSetError("the ring's quadrant " + std::to_string(k) + " was not copied");
  }
}

int32_t TileSet::Move(int32_t newX, int32_t newY) {
  if (StepsPending != 0) {
    TheTraceLog << "Y'a-t-il un bug ?\r\n";
    return DirectionCode(MoveX, MoveY);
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
  const int32_t oldX = xPos, oldY = yPos, oldDivisor = ScrollDivisor;
  const int32_t oldMoveX = MoveX, oldMoveY = MoveY;
  try {
    MoveX = static_cast<int32_t>(dx);
    MoveY = static_cast<int32_t>(dy);
    ScrollDivisor = 1;
    StepsPending = kScrollSteps;
    xPos += MoveX;
    yPos += MoveY;
    world_->SetPlayerPosition(playerX + MoveX, playerY + MoveY);
    CheckReload();
  } catch (...) {
    TheTraceLog << "* ERR = T1-1\r\n";
    xPos = oldX;
    yPos = oldY;
    world_->SetPlayerPosition(playerX, playerY);
    MoveX = oldMoveX;
    MoveY = oldMoveY;
    StepsPending = 0;
    ScrollDivisor = oldDivisor;
    throw;
  }
  PrevRingX = RingX;
  PrevRingY = RingY;
  RingX = static_cast<int32_t>(FloorModulo(RingX + TileWidth * MoveX, kRingWidth));
  RingY = static_cast<int32_t>(FloorModulo(RingY + TileHeight * MoveY, kRingHeight));

  TraceFailure("* ERR = T1-2\r\n", [&] {
    SetWrapRects(RingX, RingY);
    DrawEdgeStrip((MoveX != 0 ? 2 : 0) | (MoveY != 0 ? 1 : 0));
  });

  // The view shows the old position until the scroll has run.
  TraceSmoothSource("BEFORE 1 SmoothSource: ", SmoothSource, MoveX, MoveY, StepsPending);
  ShiftRect(SmoothSource, -kScrollStepX * MoveX * StepsPending,
            -kScrollStepY * MoveY * StepsPending);
  TraceSmoothSource("AFTER 1 SmoothSource: ", SmoothSource, MoveX, MoveY, StepsPending);
  return DirectionCode(MoveX, MoveY);
}

void TileSet::CheckReload() {
  // The window reaches ViewWidth / 2 + 1 cells and more past xPos; reload
  // before it would leave the area. The ring keeps its pixels: the new area
  // holds the same world cells.
  if (xPos > AreaWidth - ViewWidth - 2 || yPos > AreaHeight - ViewHeight - 2 ||
      xPos < ViewWidth + 1 || yPos < ViewHeight + 1)
    LoadArea(world_->PlayerX() - AreaWidth / 2, world_->PlayerY() - AreaHeight / 2, World);
}

void TileSet::DrawRowStrip(const platform::Rect& ring) {
  const bool down = MoveY == 1;
  const int32_t r = down ? ViewHeight + 26 : 26;
  StripOffset = RingX / TileWidth;
  for (int32_t j = 25; j <= ViewWidth + 26; ++j) {
    const int32_t x = static_cast<int32_t>(FloorModulo(RingX + TileWidth * (j - 25), kRingWidth));
    DrawFloor(j, r, x, PrevRingY, nullptr, &ring);
  }
  // Moving up the clip takes the row above the new one too.
  const platform::Rect clip{RingX, down ? PrevRingY : PrevRingY - TileHeight, RingX + kRingWidth,
                            PrevRingY + TileHeight};
  // The rows whose standing tiles can reach into the new one.
  const CellSpan span = down ? CellSpan{ViewHeight + 1, ViewHeight + 49, ViewWidth + 49, 0}
                             : CellSpan{1, 49, ViewWidth + 49, 0};
  DrawStandingCells(span, RingX - TileWidth * 25, PrevRingY - TileHeight * r, clip, &ring);
}

void TileSet::DrawColumnStrip(const platform::Rect& ring) {
  const bool right = MoveX == 1;
  const int32_t c = right ? ViewWidth + 26 : 26;
  StripOffset = RingY / TileHeight;
  for (int32_t i = 25; i <= ViewHeight + 26; ++i) {
    const int32_t y = static_cast<int32_t>(FloorModulo(RingY + TileHeight * (i - 25), kRingHeight));
    DrawFloor(c, i, PrevRingX, y, nullptr, &ring);
  }
  const platform::Rect clip{PrevRingX, RingY, PrevRingX + TileWidth, RingY + kRingHeight};
  const CellSpan span = right ? CellSpan{0, ViewHeight + 49, ViewWidth + 49, ViewWidth + 1}
                              : CellSpan{0, ViewHeight + 49, 49, 1};
  DrawStandingCells(span, PrevRingX - TileWidth * c, RingY - TileHeight * 25, clip, &ring);
}

void TileSet::DrawEdgeStrip(int32_t mask) {
  // Every draw here wraps around the ring.
  const platform::Rect ring{0, 0, kRingWidth, kRingHeight};
  CopyWindow();
  {
    const platform::VideoSurface::DrawBatch batch(*WorldSurface);
    if (mask & 1) TraceFailure("* ERR = T3-2\r\n", [&] { DrawRowStrip(ring); });
    if (mask & 2) TraceFailure("* ERR = T3-3\r\n", [&] { DrawColumnStrip(ring); });
  }
  TraceFailure("* ERR = T3-4\r\n", [&] {
    CopyRing(*ComposeSurface);
    // The objects have not been scrolled yet: they stand a step back.
    const TileSetWorldLock worldLock(*world_, 0);
    world_->DrawObjects(RestLeft() - TileWidth * MoveX, RestTop() - TileHeight * MoveY, false,
                        ComposeSurface.get(), false);
  });
}

void TileSet::SwapViewSurfaces() {
  std::swap(ComposeSurface, ViewSurface);
  Fading = FadeRequested.load();
  ShownScrollDivisor = ScrollDivisor;
  FramesLeft = StepsPending * ScrollDivisor;
  ShownMoveX = MoveX;
  ShownMoveY = MoveY;
  ShownRingX = RingX;
  ShownRingY = RingY;
  {
    // The teleport and jump handlers hold only the TileSet lock.
    const TileSetWorldLock worldLock(*world_, 0);
    world_->ApplyWalkFacing();
  }
  SmoothCurrent = SmoothSource;
  TraceSmoothSource("BEFORE 2 SmoothSource: ", SmoothSource, MoveX, MoveY, StepsPending);
  ShiftRect(SmoothSource, kScrollStepX * MoveX * StepsPending, kScrollStepY * MoveY * StepsPending);
  TraceSmoothSource("AFTER 2 SmoothSource: ", SmoothSource, MoveX, MoveY, StepsPending);
  StepsPending = 0;
}

void TileSet::ScrollBlit() {
  RedrawFlag = 0;
  SetWrapRects(ShownRingX, ShownRingY);
  CopyRing(*ViewSurface);
  const TileSetWorldLock worldLock(*world_, 0);
  world_->DrawObjects(RestLeft(), RestTop(), false, ViewSurface.get(), false);
}
