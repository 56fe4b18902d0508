#pragma once

#include "ui/widgets/ControlUI.h"

class EventVisitor;

// A slot for at most one item widget (an equipment slot), drawn centred in
// it, with the item grids' pick-up and drop. It does not own its item.
class DropZoneUI : public ControlUI {
 public:
  explicit DropZoneUI(EventVisitor* action);
  ~DropZoneUI() override = default;

  // The item goes to the cursor when the point lies on it as last drawn.
  void PickUp(int x, int y);
  // Takes the dragged item unless the zone is full or the action says no
  // (the drag goes on then).
  void Drop(int x, int y);

  // A double click only tells the action (the first press picked the item
  // up); else a drop while dragging or a pick-up.
  bool LeftMouseDown(int x, int y) override;
  // A release that is no click drops.
  bool LeftMouseUp(int x, int y) override;
  // Any release asks for the item's help, or the zone's when empty, just
  // above and left of the mouse.
  bool RightMouseUp(int x, int y) override;
  // The zone, then the item centred in it and clipped to it.
  void Draw(DrawOptions* options) override;
  // The item's tooltip, or the zone's when empty.
  void DrawOverlay(DrawOptions* options) override;

  // The item in the slot; the owner may assign it.
  GameUI* lpItem = nullptr;

 private:
  EventVisitor* action_;
};
