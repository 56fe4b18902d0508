/*
 * Routes input down the widget tree one level at a time. The mouse handlers ask ChildAt for a
 * target and pass the event on with unchanged coordinates, so a nested box repeats the search
 * among its own children. Keys go by the modal box and by visibility, not by the point.
 */
#include "ui/widgets/BoxUI.h"

#include "ui/widgets/RootBoxUI.h"

namespace {

constexpr int kEscape = 27;

}  // namespace

BoxUI::~BoxUI() = default;

GameUI* BoxUI::ChildAt(int x, int y) {
  // The modal box and the boxes inside it search their own children. Without the first exception
  // it would find itself and call its own handler without end; without the second, a nested box
  // would send the event back up.
  if (ModalBox && ModalBox != this && !IsDescendant(ModalBox, this)) return ModalBox;
  for (GameUI* child : children_) {
    if (child->IsVisible() && RectHolds(child->GetFrame(), x, y)) return child;
  }
  return nullptr;
}

bool BoxUI::LeftMouseDown(int x, int y) {
  GameUI* child = ChildAt(x, y);
  if (!child) return false;
  // The focus moves first, so it already holds while the child handles the press.
  focusedChild_ = child;
  child->LeftMouseDown(x, y);
  return true;
}

bool BoxUI::LeftMouseUp(int x, int y) {
  GameUI* child = ChildAt(x, y);
  if (!child) return false;
  focusedChild_ = child;
  child->LeftMouseUp(x, y);
  return true;
}

bool BoxUI::RightMouseDown(int x, int y) {
  GameUI* child = ChildAt(x, y);
  if (!child) return false;
  child->RightMouseDown(x, y);
  return true;
}

bool BoxUI::WheelUp(int x, int y) {
  GameUI* child = ChildAt(x, y);
  if (!child) return false;
  child->WheelUp(x, y);
  return true;
}

bool BoxUI::WheelDown(int x, int y) {
  GameUI* child = ChildAt(x, y);
  if (!child) return false;
  child->WheelDown(x, y);
  return true;
}

bool BoxUI::RightMouseUp(int x, int y) {
  if (GameUI* child = ChildAt(x, y)) {
    child->RightMouseUp(x, y);
    return true;
  }
  if (IsClick()) SetHelpState(true, x, y);
  return false;
}

bool BoxUI::KeyPress(int key, int flag) {
  // (A modal box that keeps this handling takes the key itself rather than
  // handing it to itself for ever.)
  if (ModalBox && ModalBox != this) {
    ModalBox->KeyPress(key, flag);
    return true;
  }
  if ((key & 0xFF) == kEscape && this != RootBoxUI::GetInstance()) {
    Hide();
    return true;
  }
  bool any = false;
  const std::deque<GameUI*> children = children_;  // a key's action may change them
  for (GameUI* child : children) {
    // Tested at each child's turn, so one hidden by an earlier child's key is passed over.
    if (!child->IsVisible()) continue;
    child->KeyPress(key, flag);
    any = true;
  }
  return any;
}
