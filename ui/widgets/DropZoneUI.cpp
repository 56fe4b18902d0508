/*
 * Moves an item widget between a slot and the cursor. A press picks up or drops, depending on
 * whether a drag is on, and the drag itself lives in state shared by the widgets, so source and
 * target may be different objects. The actions are told of the move and may refuse a drop.
 */
#include "ui/widgets/DropZoneUI.h"

#include "graphics/DrawOptions.h"
#include "input/Cursor.h"
#include "input/MouseDevice.h"
#include "ui/widgets/EventVisitor.h"

namespace {

// A zone's tooltip is asked for this far up and left of the mouse.
constexpr int kHelpShift = 2;

}  // namespace

DropZoneUI::DropZoneUI(EventVisitor* action) : action_(action) {}

void DropZoneUI::PickUp(int x, int y) {
  if (!lpItem || !RectHolds(lpItem->GetFrame(), x, y)) return;
  // Refused while another drag is on; the item then stays in its slot.
  if (!BeginDragState(lpItem, action_, this)) return;
  BeginDrag(lpItem, 2, 2);
  lpItem = nullptr;
}

void DropZoneUI::Drop(int, int) {
  GameUI* dragged = GetDragItem();
  // The action is asked last, so OnDrop is called only when a dragged item and an empty slot are
  // there.
  if (!dragged || lpItem || !action_ || !action_->OnDrop()) return;
  lpItem = dragged;
  // The source's action must be read before EndDragState clears it; it runs with the item already
  // in its new slot.
  if (EventVisitor* source = GetDragSourceEvent()) source->OnDragOut(action_);
  Cursor::GetInstance().SetSprite(nullptr, 0, 0);
  EndDragState();
}

bool DropZoneUI::LeftMouseDown(int x, int y) {
  if (IsDoubleClick()) {
    if (action_) action_->OnDoubleClick();
  } else if (GetDragItem()) {
    Drop(x, y);
  } else {
    PickUp(x, y);
  }
  return true;
}

bool DropZoneUI::LeftMouseUp(int x, int y) {
  // The release of the click that picked the item up leaves it on the cursor.
  if (!IsClick() && GetDragItem()) Drop(x, y);
  return true;
}

bool DropZoneUI::RightMouseUp(int, int) {
  GameUI* target = lpItem ? lpItem : this;
  target->SetHelpState(true, MousePosition.x.load() - kHelpShift,
                       MousePosition.y.load() - kHelpShift);
  return true;
}

void DropZoneUI::Draw(DrawOptions* options) {
  GameUI::Draw(options);
  if (!lpItem) return;
  const platform::Rect& f = lpItem->GetFrame();
  // An item 24 wide in a zone from 100 to 140 goes to 100 + 20 - 12 = 108. This frame is also what
  // PickUp tests.
  lpItem->MoveTo(frame_.left + (frame_.right - frame_.left) / 2 - (f.right - f.left) / 2,
                 frame_.top + (frame_.bottom - frame_.top) / 2 - (f.bottom - f.top) / 2);
  DrawOptions own;
  own.clip = &frame_;
  own.flags = DrawOptions::kPlaced;
  lpItem->Draw(&own);
}

void DropZoneUI::DrawOverlay(DrawOptions* options) {
  if (lpItem) {
    lpItem->DrawOverlay(options);
  } else {
    GameUI::DrawOverlay(options);
  }
}
