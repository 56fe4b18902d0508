#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "graphics/PixelRect.h"
#include "ui/BoxControl.h"
#include "world/BagItem.h"

// An area of a box where item pictures lie loose, as in a bag: dragged out
// (the manager carries them), dropped in, double-clicked, right-clicked for
// their names. The items belong to the player's lists; the area only points
// at them, front of the list on top. Its area is the record's extra words
// (left, top, right, bottom, box-relative); all four 0: the record's own
// rectangle. Item positions are relative to the area's top-left corner.
//
// Every event first reaches the callback as received; a double click, a drag
// that picks an item up and the drop of a carried item then call it again
// with the item as b, any other event but a right click with the same
// arguments again.
class ItemBoxControl : public BoxControl {
 public:
  static constexpr uint32_t kNameShownMs = 5000;
  static constexpr int32_t kWorldLockTag = 24;

  ItemBoxControl();
  ~ItemBoxControl() override;

  // Enabled, not focusable.
  int32_t Attach(BoxControlCallback callback, std::unique_ptr<ControlRecord> record,
                 int32_t assignId) override;
  void Draw() override;
  int32_t HandleEvent(uint32_t type, int32_t a, void* b, BoxPoint* point, GameBox* box) override;

  // The area shows the items of the list, in its order; an item not placed
  // yet gets a random place inside. Takes this area's lock, then the list's.
  void TakeItems(ItemList& list);
  // The topmost item whose picture holds the box-relative point strictly inside.
  BagItem* GetItemAt(const BoxPoint& point);
  // Moves an area-relative rectangle into the area, keeping its size; one
  // larger than the area ends at area size - its size.
  void ClampRect(PixelRect& rect);

  PixelRect Area();
  // The items front (top) to back.
  std::vector<BagItem*> Items();

 private:
  // What a right click's name text shows: a copy, refreshed at each drawing
  // from the item with that id while it lies here, kept until its text has
  // expired. The item itself may be freed meanwhile by a backpack refresh.
  struct NameLabel {
    uint32_t itemId = 0;
    char name[BagItem::kNameSize] = {};
    uint32_t expiry = 0;
  };

  int32_t PickUp(const BoxPoint& point, GameBox* box);
  int32_t Drop(const BoxPoint& point, GameBox* box);
  void ShowName(const BoxPoint& point, GameBox* box);
  void RefreshLabels();
  bool Unlink(BagItem* item);

  ItemList items_;
  std::list<NameLabel> labels_;
};
