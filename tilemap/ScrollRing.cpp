/*
 * Does the arithmetic of the scrolling view: the ring origin, the rectangle shown and the split at
 * the ring's edges. A step runs through Begin, TurnRing and HoldBack, is handed over by ShowStep
 * and then StartScroll, and is played out by NextFrame.
 */
#include "tilemap/ScrollRing.h"

#include "core/IntegerMath.h"
#include "core/TraceLog.h"

namespace {

void ShiftRect(platform::Rect& r, int32_t dx, int32_t dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}

void TraceSmoothSource(const char* label, const platform::Rect& r, int32_t moveX, int32_t moveY,
                       int32_t steps) {
  TheTraceLog << label << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << " ("
              << moveX << ", " << ScrollRing::kStepX << ", " << moveY << ", " << ScrollRing::kStepY
              << ", " << steps << ")\r\n";
}

}  // namespace

void ScrollRing::Rest() {
  RingX = RingY = ShownRingX = ShownRingY = 0;
  StepsPending = MoveX = MoveY = 0;
}

void ScrollRing::Begin(int32_t dx, int32_t dy) {
  MoveX = dx;
  MoveY = dy;
  ScrollDivisor = 1;
  StepsPending = kSteps;
}

void ScrollRing::TurnRing(int32_t tileWidth, int32_t tileHeight) {
  PrevRingX = RingX;
  PrevRingY = RingY;
  // The floor modulo wraps steps to the left too: from 0, one 32-pixel tile back lands on 704.
  RingX = static_cast<int32_t>(FloorModulo(RingX + tileWidth * MoveX, kWidth));
  RingY = static_cast<int32_t>(FloorModulo(RingY + tileHeight * MoveY, kHeight));
}

void ScrollRing::ShiftSource(int32_t direction, const char* before, const char* after) {
  TraceSmoothSource(before, SmoothSource, MoveX, MoveY, StepsPending);
  // With four steps pending, a move of (1, 1) shifts the rectangle by 32 and 16 pixels.
  ShiftRect(SmoothSource, direction * kStepX * MoveX * StepsPending,
            direction * kStepY * MoveY * StepsPending);
  TraceSmoothSource(after, SmoothSource, MoveX, MoveY, StepsPending);
}

void ScrollRing::HoldBack() {
  ShiftSource(-1, "BEFORE 1 SmoothSource: ", "AFTER 1 SmoothSource: ");
}

// Must run before StartScroll, which zeroes the StepsPending that FramesLeft is computed from.
void ScrollRing::ShowStep() {
  ShownScrollDivisor = ScrollDivisor;
  FramesLeft = StepsPending * ScrollDivisor;
  ShownMoveX = MoveX;
  ShownMoveY = MoveY;
  ShownRingX = RingX;
  ShownRingY = RingY;
}

void ScrollRing::StartScroll() {
  // Copied while still held back; the shift below then brings SmoothSource to rest.
  SmoothCurrent = SmoothSource;
  ShiftSource(1, "BEFORE 2 SmoothSource: ", "AFTER 2 SmoothSource: ");
  StepsPending = 0;
}

void ScrollRing::NextFrame() {
  if (FramesLeft <= 0) return;
  ShiftRect(SmoothCurrent, ShownMoveX * FrameStepX(), ShownMoveY * FrameStepY());
  --FramesLeft;
}

void ScrollRing::SetWrapRects(int32_t ringX, int32_t ringY) {
  const int32_t w = kWidth, h = kHeight, ox = ringX, oy = ringY;
  // For offset (32, 16) the first quadrant takes ring pixels from (32, 16) to the far corner and
  // puts them at (0, 0), 704 x 512 in size. Offset (0, 0) leaves the other three empty.
  WrapDest = {{{0, 0, w - ox, h - oy},
               {0, h - oy, w - ox, h},
               {w - ox, 0, w, h - oy},
               {w - ox, h - oy, w, h}}};
  WrapSource = {{{ox, oy, w, h}, {ox, 0, w, oy}, {0, oy, ox, h}, {0, 0, ox, oy}}};
}
