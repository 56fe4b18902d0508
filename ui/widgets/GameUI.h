#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "graphics/SpriteHandle.h"
#include "platform/video/VideoTypes.h"
#include "ui/widgets/EventVisitor.h"

struct DrawOptions;
class TextObject;

// Whether the rectangle holds the point: left and top inside, right and
// bottom outside, as every hit test of the widget tree counts.
inline bool RectHolds(const platform::Rect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// A widget of the widget tree: a screen rectangle (its frame; left and top
// inside, right and bottom outside), child widgets (the front the topmost),
// an optional background sprite, an optional tooltip text and the hidden
// and minimized flags. Input arrives as virtual calls; what a widget does
// in response is left to the action objects (EventVisitor) its box gives it.
// A widget owns its tooltip text but not its children. It starts hidden.
//
// The tree is guarded by the UI lock of the root (RootBoxUI): the root's
// operations take it, and code that changes widgets from another thread
// holds it around the change. The shared state below (the modal box, the
// click state, the drag) follows the same rule.
class GameUI {
 public:
  // Hides its owner.
  class HideEvent final : public EventVisitor {
   public:
    void Execute() override;
  };
  // Minimizes its owner.
  class MinimizeEvent final : public EventVisitor {
   public:
    void Execute() override;
  };

  GameUI();
  virtual ~GameUI();
  GameUI(const GameUI&) = delete;
  GameUI& operator=(const GameUI&) = delete;

  // Mouse operations take screen points and answer whether the widget took
  // the event; the base takes none. On a click, a right release asks for
  // the widget's tooltip at the point.
  virtual bool LeftMouseDown(int x, int y);
  virtual bool LeftMouseUp(int x, int y);
  virtual bool RightMouseDown(int x, int y);
  virtual bool RightMouseUp(int x, int y);
  virtual bool WheelUp(int x, int y);
  virtual bool WheelDown(int x, int y);
  // A virtual-key code or typed character, flag 0 from the main window.
  virtual bool KeyPress(int key, int flag);
  // At the front of the children.
  virtual void AddChild(GameUI* child);
  // The first occurrence from the front; nothing when absent.
  virtual void RemoveChild(GameUI* child);
  // Removes the child, then deletes it.
  virtual void DeleteChild(GameUI* child);
  // Nothing when hidden; the minimized form when minimized; else the sprite
  // at the frame's top-left and the visible children, the front one last.
  virtual void Draw(DrawOptions* options);
  // The tooltip pass after the whole tree is drawn: the tooltip stays until
  // the mouse leaves the frame or moves 50 pixels (Manhattan) from where it
  // was asked for; then every child's, hidden ones included.
  virtual void DrawOverlay(DrawOptions* options);
  virtual void SetFrame(int left, int top, int right, int bottom);
  // The frame's top-left goes to (x, y); its size stays.
  void MoveTo(int x, int y);
  // The picture the widget shows when dragged (its sprite).
  virtual SpriteHandle* GetSprite();
  virtual int QueryPoint(int x, int y);
  // Passed to every child, hidden ones included.
  virtual void OnEnterWorld();
  virtual void SaveState();
  // The sprite over the whole screen and every child.
  virtual void DrawMinimized();

  // Refused while another widget is modal; releases the sprite; ends the
  // modal state when this widget held it.
  void Hide();
  // Refused while any widget is modal. A box among the root's children goes
  // to their front; the sprite is loaded by name.
  void Show();
  bool IsVisible() const { return !hidden_; }
  bool IsMinimized() const { return minimized_; }
  const platform::Rect& GetFrame() const { return frame_; }
  // Only the minimize event sets it; false draws the normal form again.
  void SetMinimized(bool minimized) { minimized_ = minimized; }
  void SetHelpState(bool shown, int x, int y);
  bool IsHelpShown() const { return helpShown_; }
  int HelpX() const { return helpX_; }
  int HelpY() const { return helpY_; }
  // Loaded by the next Show.
  void SetSpriteName(std::string name) { spriteName_ = std::move(name); }
  const std::string& GetSpriteName() const { return spriteName_; }
  // True when the widget is a child of the tree or a descendant of one.
  static bool IsDescendant(GameUI* tree, GameUI* widget);
  void BringToFront(GameUI* child);
  GameUI* GetRoot();
  const std::deque<GameUI*>& GetChildren() const { return children_; }
  GameUI* GetFocusedChild() const { return focusedChild_; }
  HideEvent* GetHideEvent() { return &hideEvent_; }
  MinimizeEvent* GetMinimizeEvent() { return &minimizeEvent_; }

  // The modal box holds all input while it is set.
  static void SetModal(GameUI* box) { ModalBox = box; }
  static void ClearModal() { ModalBox = nullptr; }
  static bool HasModal() { return ModalBox != nullptr; }
  static GameUI* GetModal() { return ModalBox; }
  // The root's classing of the event being handled.
  static bool IsClick() { return ClickState == 1; }
  static bool IsDoubleClick() { return ClickState == 2; }
  // Starts a drag; false, changing nothing, while one is on.
  static bool BeginDragState(GameUI* item, EventVisitor* sourceEvent, GameUI* source);
  static GameUI* GetDragItem() { return DragItem; }
  static EventVisitor* GetDragSourceEvent() { return DragSourceEvent; }
  static GameUI* GetDragSource() { return DragSource; }
  static void EndDragState();
  // The item's sprite becomes the cursor, centred on the mouse, and the
  // mouse goes to the item's centre plus (dx, dy).
  static void BeginDrag(GameUI* item, int dx, int dy);

  // The tree's shared state.
  static GameUI* ModalBox;
  static int32_t ClickState;  // 0 none, 1 click, 2 double click
  static uint32_t LastClickTime;
  static bool LastClickTimeSet;  // no press yet: the first event resets the state
  static GameUI* DragItem;
  static EventVisitor* DragSourceEvent;
  static GameUI* DragSource;

 protected:
  HideEvent hideEvent_;
  MinimizeEvent minimizeEvent_;
  GameUI* focusedChild_ = nullptr;
  platform::Rect frame_;
  std::deque<GameUI*> children_;
  std::string spriteName_;
  SpriteHandle sprite_;

 public:
  // The tooltip text, owned; its owner makes it with
  // FontManager::CreateTextObject and assigns it.
  TextObject* lpHelpText = nullptr;

 protected:
  bool minimized_ = false;
  bool hidden_ = true;
  bool helpShown_ = false;
  int helpX_ = 0;
  int helpY_ = 0;
};
