#pragma once

#include <array>
#include <cstdint>

#include "platform/video/VideoTypes.h"

// Where the view stands in the ring (the tile set's WorldSurface, addressed
// modulo kWidth x kHeight) and the smooth scroll of its last step, in two
// sides: the step the tile set has composed and not handed over yet, and the
// step the presentation shows. A value: the tile set copies it to undo a step.
//
// What holds:
// - 0 <= RingX < kWidth and 0 <= RingY < kHeight; a step moves them one tile
//   (MoveX, MoveY of -1, 0 or 1) around the ring, PrevRingX and PrevRingY
//   keeping where they stood before it.
// - StepsPending is kSteps from a step until its hand-over, 0 otherwise;
//   meanwhile SmoothSource is held StepsPending scroll steps back, so the view
//   still shows the old position.
// - The hand-over makes the step the shown one: SmoothCurrent starts where the
//   view stood, FramesLeft = kSteps * ScrollDivisor frames move it one frame
//   step each, and it reaches SmoothSource, now at rest again, when FramesLeft
//   is 0.
struct ScrollRing {
  static constexpr int32_t kWidth = 736;  // 23 x 33 tiles
  static constexpr int32_t kHeight = 528;
  // A step is shown in this many frames of kStepX x kStepY pixels (over the divisor).
  static constexpr int32_t kSteps = 4;
  static constexpr int32_t kStepX = 8;
  static constexpr int32_t kStepY = 4;

  // The composed step.
  int32_t RingX = 0;
  int32_t RingY = 0;
  int32_t PrevRingX = 0;
  int32_t PrevRingY = 0;
  int32_t MoveX = 0;
  int32_t MoveY = 0;
  int32_t StepsPending = 0;
  int32_t ScrollDivisor = 1;
  platform::Rect SmoothSource{};  // the view surface's part at rest, less the held-back steps

  // The shown step.
  int32_t ShownRingX = 0;
  int32_t ShownRingY = 0;
  int32_t ShownMoveX = 0;
  int32_t ShownMoveY = 0;
  int32_t ShownScrollDivisor = 1;
  int32_t FramesLeft = 0;
  platform::Rect SmoothCurrent{};  // the view surface's part the next frame shows

  // The ring's four quadrants for an offset (SetWrapRects): WrapSource[k] of
  // the ring goes to WrapDest[k] of a view surface; empty ones are skipped.
  std::array<platform::Rect, 4> WrapSource{};
  std::array<platform::Rect, 4> WrapDest{};

  // The view rebuilt at the ring's origin: no step composed or shown.
  void Rest();
  // A step of (dx, dy) tiles begins: it waits kSteps steps for the hand-over.
  void Begin(int32_t dx, int32_t dy);
  // The ring origin follows the step by one tile of the given size.
  void TurnRing(int32_t tileWidth, int32_t tileHeight);
  // SmoothSource held back by the pending steps, so the view still shows
  // the old position.
  void HoldBack();
  // The hand-over, in two halves around the world model's turn: the shown
  // side takes the step; then the scroll starts from where the view stood,
  // SmoothSource comes to rest and no step is pending.
  void ShowStep();
  void StartScroll();
  // One frame further into the shown scroll.
  void NextFrame();
  // A frame's step of the shown scroll, in pixels, and how far the objects
  // still lag behind the view.
  int32_t FrameStepX() const { return kStepX / Divisor(); }
  int32_t FrameStepY() const { return kStepY / Divisor(); }
  int32_t LagX() const { return ShownMoveX * FramesLeft * FrameStepX(); }
  int32_t LagY() const { return ShownMoveY * FramesLeft * FrameStepY(); }
  void SetWrapRects(int32_t ringX, int32_t ringY);

 private:
  int32_t Divisor() const { return ShownScrollDivisor > 0 ? ShownScrollDivisor : 1; }
  // SmoothSource moved by the pending steps, back (-1) or forward (1), traced
  // before and after.
  void ShiftSource(int32_t direction, const char* before, const char* after);
};
