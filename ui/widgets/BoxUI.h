#pragma once

#include "ui/widgets/GameUI.h"

// A container widget: the boxes of the widget tree (and the root). It
// routes mouse events to the visible child under the point, or to the modal
// box from outside it; offers keys to its visible children; hides itself
// on Escape. Only its subclasses are built.
class BoxUI : public GameUI {
 public:
  BoxUI() = default;
  ~BoxUI() override = 0;

  // A left press or release makes the child under the point the focused
  // child and hands it the event: true whatever it answered; false with no
  // child there.
  bool LeftMouseDown(int x, int y) override;
  bool LeftMouseUp(int x, int y) override;
  // Handed on as the left ones, without the focus.
  bool RightMouseDown(int x, int y) override;
  bool WheelUp(int x, int y) override;
  bool WheelDown(int x, int y) override;
  // With no child under the point, a click asks for the box's own tooltip
  // (and the answer is false).
  bool RightMouseUp(int x, int y) override;
  // The modal box takes every key; else Escape hides the box; else every
  // visible child gets the key (true when there was one).
  bool KeyPress(int key, int flag) override;

  // The modal box, from a box outside it, wherever the point is; else the
  // first visible child, front to back, whose frame holds the point; else null.
  GameUI* ChildAt(int x, int y);
};
