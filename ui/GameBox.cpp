/*
 * Keeps a box's layout, controls, hotkeys and floating texts, passes events on to the controls and
 * draws the whole. HandleEvent sends point events to the controls under the point, lets Tab move
 * the focus, offers other keys to the hotkeys and then to the focused control, and gives the rest
 * to every control. AddControl, point events and Tab set the focus that key routing reads. Event
 * handling and drawing take the box's lock first and the lists' locks inside it.
 */
#include "ui/GameBox.h"

#include "core/ScopedLock.h"
#include "platform/time/Clock.h"
#include "ui/BoxControl.h"
#include "ui/BoxLockOrder.h"
#include "ui/BoxManager.h"
#include "ui/BoxPainter.h"

namespace {

// The edges themselves do not count: a control from 10 to 20 is hit from 11 to 19.
bool StrictlyInside(const ControlRecord& r, const BoxPoint& p) {
  return r.left < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom;
}

// Expiry not earlier than now, across the 32-bit wrap.
bool NotExpired(uint32_t expiry, uint32_t now) {
  // The signed difference works while the two times are less than 2^31 ms, about 24 days, apart.
  // With expiry 5 just after the wrap and now 0xFFFFFFFB, it is 10, so the text stays.
  return static_cast<int32_t>(expiry - now) >= 0;
}

// The placement of an edge that is 0 or past the screen's size.
int32_t PlacedEdge(int32_t low, int32_t high, int32_t limit) {
  if (high != 0 && high < limit) return high;
  // Half the screen plus half the distance from low to high. With a limit of 640, low 100 and high
  // 700 give 320 + 300 = 620, and 0 for both gives 320.
  return limit / 2 - (low - high) / 2;
}

template <class T>
void DeleteAll(CursorList<T>& list) {
  ScopedLock<CursorList<T>> guard(list);
  list.First();
  while (list.Current()) list.DeleteCurrent();
}

}  // namespace

GameBox::GameBox() = default;

// Deletes only what this class made with new. Controls can be members of the derived box, as the
// list of ChoiceBox is, so they are not deleted here.
GameBox::~GameBox() {
  DeleteAll(hotkeys_);
  DeleteAll(floatingTexts_);
}

void GameBox::Lock() {
  lock_.Lock();
  // Noted once the lock is held and withdrawn in Unlock before the release, so the note never
  // outlasts the lock.
  box_lock_order::BoxLocked();
}

void GameBox::Unlock() {
  box_lock_order::BoxUnlocked();
  lock_.Unlock();
}

BoxLayout* GameBox::SetPlacedLayout(int32_t id, int32_t left, int32_t top, int32_t width,
                                    int32_t height) {
  auto layout = std::make_unique<BoxLayout>();
  layout->id = id;
  // Taken before the move, and still valid after it, since moving the unique_ptr leaves the layout
  // at its address.
  BoxStyle* style = &layout->style;
  SetLayout(std::move(layout), style);
  // The edges after SetLayout, which would move a right or bottom edge of 0.
  BoxLayout* l = GetLayout();
  l->left = left;
  l->top = top;
  l->right = left + width;
  l->bottom = top + height;
  return l;
}

int32_t GameBox::SetLayout(std::unique_ptr<BoxLayout> layout, BoxStyle* style) {
  ScopedLock<GameBox> guard(*this);
  // The previous layout is destroyed here, so pointers into it, including a style that was part of
  // it, must not be used afterwards.
  layout_ = std::move(layout);
  if (layout_) {
    layout_->hitLeft = layout_->hitTop = layout_->hitRight = layout_->hitBottom = 0;
    layout_->right = PlacedEdge(layout_->left, layout_->right, box_painter::kScreenWidth);
    layout_->bottom = PlacedEdge(layout_->top, layout_->bottom, box_painter::kScreenHeight);
  }
  if (!style) {
    ownStyle_ = std::make_unique<BoxStyle>();
    ownStyle_->fillColor = 0;
    ownStyle_->alignment = 1;
    style = ownStyle_.get();
  }
  // Only the pointer is kept, so a style passed in must live as long as the box uses it.
  style_ = style;
  return 1;
}

void GameBox::AddControl(BoxControl* control) {
  ScopedLock<GameBox> guard(*this);
  // Of several controls that have the focus bit when added, the last one gets the focus.
  if (control->HasFocusBit()) focus_ = control;
  {
    ScopedLock<CursorList<BoxControl>> list(controls_);
    controls_.AddTail(control);
  }
  // Sent when the control is already in the list and the list's lock is released, but still under
  // the box's lock; b carries the box.
  control->HandleEvent(BoxEventAttached, 0, this, nullptr, this);
}

// A letter must be registered in upper case, because RouteKey raises typed letters before
// comparing. One registered as 'q' would never match.
void GameBox::AddHotkey(int32_t character, BoxControl* control) {
  ScopedLock<CursorList<BoxHotkey>> guard(hotkeys_);
  hotkeys_.AddTail(new BoxHotkey{character, control});
}

// The text is not copied, so it must stay valid until the entry has expired or been removed.
void GameBox::AddFloatingText(const char* text, int32_t x, int32_t y, uint32_t milliseconds) {
  ScopedLock<CursorList<FloatingText>> guard(floatingTexts_);
  floatingTexts_.AddTail(new FloatingText{platform::NowMs() + milliseconds, text, x, y});
}

int32_t GameBox::HandleEvent(uint32_t type, int32_t a, void* b, BoxPoint* point) {
  ScopedLock<GameBox> guard(*this);
  if (IsBoxPointEvent(type)) return RoutePoint(type, a, b, point);
  if (type == BoxEventKeyDown && a == kBoxKeyTab) return MoveFocus();
  if (type == BoxEventCharacter || type == BoxEventKeyDown) return RouteKey(type, a, b, point);
  return Broadcast(type, a, b, point);
}

// Every control under the point is visited, not only the first.
int32_t GameBox::RoutePoint(uint32_t type, int32_t a, void* b, BoxPoint* point) {
  if (!point) return 0;
  int32_t result = 0;
  ScopedLock<CursorList<BoxControl>> guard(controls_);
  controls_.First();
  while (controls_.Next()) {
    BoxControl* control = controls_.Current();
    const ControlRecord* record = control->GetRecord();
    if (!record || !StrictlyInside(*record, *point)) continue;
    // The focus moves before the event bit is tested, so a control that takes no events can still
    // receive it.
    if (control->HasFocusBit()) focus_ = control;
    if (!control->HasEventBit()) continue;
    // Each control that takes the event overwrites the result, so the caller gets the answer of
    // the last one.
    result = control->HandleEvent(type, a, b, point, this);
    if (result != 0 && type == BoxEventDrag) RemoveFloatingTexts();
  }
  return result;
}

int32_t GameBox::RouteKey(uint32_t type, int32_t a, void* b, BoxPoint* point) {
  {
    ScopedLock<CursorList<BoxHotkey>> guard(hotkeys_);
    // For example 'q', 113, becomes 'Q', 81; characters outside a to z stay as they are.
    const int32_t upper = a >= 'a' && a <= 'z' ? a - ('a' - 'A') : a;
    bool matched = false;
    int32_t result = 0;
    hotkeys_.First();
    while (hotkeys_.Next()) {
      BoxHotkey* hotkey = hotkeys_.Current();
      if (hotkey->character != upper || !hotkey->control) continue;
      matched = true;
      result = hotkey->control->HandleEvent(type, a, b, point, this);
    }
    // A matching hotkey keeps the key from the focused control even when its own control answered
    // 0, which is why the match is tracked apart from the result.
    if (matched) return result;
  }
  // The bit is tested again because the control may have lost it since it became the focus.
  if (focus_ && focus_->HasFocusBit()) return focus_->HandleEvent(type, a, b, point, this);
  return 0;
}

// To the next focusable control after the focus, else the first focusable
// one, else none.
int32_t GameBox::MoveFocus() {
  ScopedLock<CursorList<BoxControl>> guard(controls_);
  BoxControl* first = nullptr;
  BoxControl* next = nullptr;
  bool pastFocus = false;
  controls_.First();
  while (controls_.Next()) {
    BoxControl* control = controls_.Current();
    if (control->HasFocusBit()) {
      if (!first) first = control;
      if (pastFocus && !next) next = control;
    }
    // Set after the test above, so the focused control is not taken as its own successor. With
    // focusable A, B and C, the focus goes from B to C, and from C, where next stays null, back to
    // A.
    if (control == focus_) pastFocus = true;
  }
  focus_ = next ? next : first;
  return 0;
}

int32_t GameBox::Broadcast(uint32_t type, int32_t a, void* b, BoxPoint* point) {
  ScopedLock<CursorList<BoxControl>> guard(controls_);
  controls_.First();
  while (controls_.Next()) controls_.Current()->HandleEvent(type, a, b, point, this);
  // Tells whether the box has controls at all; their answers are dropped.
  return controls_.Count != 0 ? 1 : 0;
}

void GameBox::Draw() {
  ScopedLock<GameBox> guard(*this);
  if (!layout_) return;
  DrawBackground(*layout_);
  // Drawn between the background and the controls, so a control that reaches the edge paints over
  // a frame picture.
  if (BoxManager::GetActive() == this) DrawFrame(*layout_);
  {
    ScopedLock<CursorList<BoxControl>> list(controls_);
    controls_.First();
    while (controls_.Next())
      if (!controls_.Current()->IsHidden()) controls_.Current()->Draw();
  }
  DrawFloatingTexts(*layout_);
}

void GameBox::DrawBackground(const BoxLayout& layout) {
  const BoxStyle& style = layout.style;
  if (style.sprite) {
    box_painter::DrawSprite(*style.sprite, layout.left, layout.top);
    return;
  }
  if (style.fillColor == 0) return;
  const PixelRect rect{layout.left, layout.top, layout.right, layout.bottom};
  const auto colour = static_cast<uint8_t>(style.fillColor);
  if (style.fillMode == 1)
    box_painter::FillStipple(rect, colour);
  else
    box_painter::FillSolid(rect, colour);
}

void GameBox::DrawFrame(const BoxLayout& layout) {
  const BoxStyle& style = layout.style;
  if (style.frameSprite) {
    // One pixel up and to the left of the box, so the picture's top and left rows lie outside it.
    box_painter::DrawSprite(*style.frameSprite, layout.left - 1, layout.top - 1);
    return;
  }
  box_painter::DrawDottedFrame({layout.left, layout.top, layout.right, layout.bottom},
                               static_cast<uint8_t>(style.frameColor));
}

// Expired texts leave the list here; their texts stay with their owners.
void GameBox::DrawFloatingTexts(const BoxLayout& layout) {
  ScopedLock<CursorList<FloatingText>> guard(floatingTexts_);
  // Read once, so all the texts of a pass are judged against the same moment.
  const uint32_t now = platform::NowMs();
  floatingTexts_.First();
  while (floatingTexts_.Next()) {
    FloatingText* entry = floatingTexts_.Current();
    if (!NotExpired(entry->expiry, now)) {
      floatingTexts_.DeleteCurrent();
      continue;
    }
    // An entry with a null text draws nothing but stays in the list until it expires.
    if (entry->text)
      box_painter::DrawText(entry->text, layout.style.textColor, layout.left + entry->x,
                            layout.top + entry->y, box_painter::TextAnchor::Centre, true);
  }
}

void GameBox::RemoveFloatingTexts() {
  DeleteAll(floatingTexts_);
}
