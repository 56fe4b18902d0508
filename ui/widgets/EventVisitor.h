#pragma once

class GameUI;

// An action object of the widget tree: what a widget does when it is
// clicked, dropped on or double-clicked. The owning box makes it, sets its
// owner (the widget or box the action works on) and hands it to the widget.
// Every operation does nothing by default; OnDrop refuses.
class EventVisitor {
 public:
  EventVisitor() = default;
  virtual ~EventVisitor() = 0;
  EventVisitor(const EventVisitor&) = delete;
  EventVisitor& operator=(const EventVisitor&) = delete;

  // A button on its release; a list on a click on a row.
  virtual void Execute() {}
  virtual void Reserved2() {}
  // An item grid after every pick-up attempt on it.
  virtual void OnDragStart() {}
  // A drop target asks before it takes the dragged item; true accepts.
  virtual bool OnDrop() { return false; }
  // Called on the drag source's action after its item went to the target,
  // whose action is given.
  virtual void OnDragOut(EventVisitor* target) { (void)target; }
  // A list, item grid or drop zone on a double click.
  virtual void OnDoubleClick() {}
  virtual void Reserved7() {}

  void SetOwner(GameUI* owner) { owner_ = owner; }
  GameUI* GetOwner() const { return owner_; }

 private:
  GameUI* owner_ = nullptr;
};

// The action that does nothing, one shared instance with no owner: for the
// lists and buttons whose clicks need no action.
class EmptyEvent final : public EventVisitor {
 public:
  static EmptyEvent* GetInstance();

 private:
  EmptyEvent() = default;
};
