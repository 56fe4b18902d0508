/*
 * Gives widgets their common behaviour: a tree of children, drawing, visibility, tooltips and the
 * drag in progress. The child list is ordered front to back, and drawing and mouse search both
 * rest on that order. The modal box and the drag are static, so one of each serves the whole tree.
 * Show and Hide also load and release the sprite, and both give way to a modal box.
 */
#include "ui/widgets/GameUI.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/DrawOptions.h"
#include "graphics/text/TextObject.h"
#include "input/Cursor.h"
#include "input/MouseDevice.h"
#include "ui/widgets/RootBoxUI.h"

GameUI* GameUI::ModalBox = nullptr;
int32_t GameUI::ClickState = 0;
uint32_t GameUI::LastClickTime = 0xFFFFFFFFu;
bool GameUI::LastClickTimeSet = false;
GameUI* GameUI::DragItem = nullptr;
EventVisitor* GameUI::DragSourceEvent = nullptr;
GameUI* GameUI::DragSource = nullptr;

namespace {

// The tooltip goes once the mouse is this far (Manhattan) from where it was asked for.
constexpr int kHelpDistance = 50;
// Its first line ends this far above the point.
constexpr int kHelpLift = 2;

}  // namespace

void GameUI::HideEvent::Execute() {
  if (GameUI* owner = GetOwner()) owner->Hide();
}

void GameUI::MinimizeEvent::Execute() {
  if (GameUI* owner = GetOwner()) owner->SetMinimized(true);
}

GameUI::GameUI() {
  // The built-in actions work on the widget that holds them, so they can be handed to its buttons
  // as they are.
  hideEvent_.SetOwner(this);
  minimizeEvent_.SetOwner(this);
}

GameUI::~GameUI() {
  // The help text is owned; the children are not and outlive this widget unless DeleteChild is
  // used.
  delete lpHelpText;
}

bool GameUI::LeftMouseDown(int, int) {
  return false;
}

bool GameUI::LeftMouseUp(int, int) {
  return false;
}

bool GameUI::RightMouseDown(int, int) {
  return false;
}

bool GameUI::RightMouseUp(int x, int y) {
  if (IsClick()) SetHelpState(true, x, y);
  return false;
}

bool GameUI::WheelUp(int, int) {
  return false;
}

bool GameUI::WheelDown(int, int) {
  return false;
}

bool GameUI::KeyPress(int, int) {
  return false;
}

void GameUI::AddChild(GameUI* child) {
  // The front of the list is the top: a new child is drawn last and found first.
  children_.push_front(child);
}

void GameUI::RemoveChild(GameUI* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  // Otherwise the focus could point at a widget that DeleteChild is about to free.
  if (focusedChild_ == child) focusedChild_ = nullptr;
  children_.erase(it);
}

void GameUI::DeleteChild(GameUI* child) {
  // A widget that is not a child is ignored here but still deleted below.
  RemoveChild(child);
  delete child;
}

void GameUI::Draw(DrawOptions* options) {
  if (hidden_) return;
  if (minimized_) {
    DrawMinimized();
    return;
  }
  if (!spriteName_.empty() && sprite_.IsLoaded()) sprite_.Draw(frame_.left, frame_.top, options);
  // Walked from back to front, so the front child is painted over the others.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if ((*it)->IsVisible()) (*it)->Draw(options);
  }
}

void GameUI::DrawMinimized() {
  if (hidden_) return;
  if (sprite_.IsLoaded()) sprite_.Draw(frame_.left, frame_.top, nullptr);
  for (GameUI* child : children_) child->Draw(nullptr);
}

void GameUI::DrawOverlay(DrawOptions* options) {
  if (helpShown_) {
    const int mx = MousePosition.x.load();
    const int my = MousePosition.y.load();
    // For a tooltip asked for at (100, 100), a mouse at (130, 119) is 49 away and keeps it; (130,
    // 120) is 50 away and ends it. Leaving the frame ends it at any distance.
    if (!RectHolds(frame_, mx, my) ||
        std::abs(mx - helpX_) + std::abs(my - helpY_) >= kHelpDistance) {
      helpShown_ = false;
    } else if (lpHelpText) {
      lpHelpText->Draw(helpX_, helpY_ - lpHelpText->FontHeight() - kHelpLift, nullptr);
    }
  }
  for (GameUI* child : children_) child->DrawOverlay(options);
}

void GameUI::SetFrame(int left, int top, int right, int bottom) {
  frame_ = {left, top, right, bottom};
}

void GameUI::MoveTo(int x, int y) {
  // Goes through SetFrame so that overrides take part; an EditUI moves its caret there.
  SetFrame(x, y, x + (frame_.right - frame_.left), y + (frame_.bottom - frame_.top));
}

SpriteHandle* GameUI::GetSprite() {
  return &sprite_;
}

int GameUI::QueryPoint(int, int) {
  return 0;
}

void GameUI::OnEnterWorld() {
  for (GameUI* child : children_) child->OnEnterWorld();
}

void GameUI::SaveState() {
  for (GameUI* child : children_) child->SaveState();
}

void GameUI::Hide() {
  // While a box is modal, no other widget can be hidden, not even one inside it.
  if (ModalBox && ModalBox != this) return;
  hidden_ = true;
  sprite_.Release();
  // Hiding the modal box is what ends its modal state here and lets Show work again.
  if (ModalBox == this) ModalBox = nullptr;
}

void GameUI::Show() {
  // This holds for the modal box as well, so a box has to be shown before it is made modal.
  if (ModalBox) return;
  RootBoxUI* root = RootBoxUI::GetInstance();
  // Only a direct child of the root is moved; for a deeper widget BringToFront finds nothing and
  // changes no order.
  if (root != this) root->BringToFront(this);
  hidden_ = false;
  if (!spriteName_.empty()) sprite_.Load(spriteName_.c_str(), 0);
}

void GameUI::SetHelpState(bool shown, int x, int y) {
  helpShown_ = shown;
  helpX_ = x;
  helpY_ = y;
}

bool GameUI::IsDescendant(GameUI* tree, GameUI* widget) {
  if (!tree) return false;
  for (GameUI* child : tree->children_) {
    // The tree's own top does not count as its descendant, so ChildAt tests the modal box
    // separately.
    if (child == widget || IsDescendant(child, widget)) return true;
  }
  return false;
}

void GameUI::BringToFront(GameUI* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end() || it == children_.begin()) return;
  children_.erase(it);
  children_.push_front(child);
}

GameUI* GameUI::GetRoot() {
  return RootBoxUI::GetInstance();
}

bool GameUI::BeginDragState(GameUI* item, EventVisitor* sourceEvent, GameUI* source) {
  // One drag at a time: the first keeps its item and source until EndDragState.
  if (DragItem) return false;
  DragItem = item;
  DragSourceEvent = sourceEvent;
  DragSource = source;
  return true;
}

void GameUI::EndDragState() {
  DragItem = nullptr;
  DragSourceEvent = nullptr;
  DragSource = nullptr;
}

void GameUI::BeginDrag(GameUI* item, int dx, int dy) {
  const platform::Rect& f = item->GetFrame();
  const int w = (f.right - f.left) / 2;
  const int h = (f.bottom - f.top) / 2;
  Cursor::GetInstance().SetSprite(item->GetSprite(), -w, -h);
  // The mouse jumps to the item's centre plus the shift: an item 32 wide at left 100, with dx 2,
  // puts it at 100 + 16 + 2 = 118.
  MouseDevice::SetPosition(f.left + w + dx, f.top + h + dy);
}
