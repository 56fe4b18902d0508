#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/widgets/BoxUI.h"
#include "ui/widgets/ButtonUI.h"
#include "ui/widgets/DropZoneUI.h"
#include "ui/widgets/EventVisitor.h"
#include "ui/widgets/GraphUI.h"
#include "ui/widgets/GridUI.h"
#include "ui/widgets/StaticTextUI.h"
#include "world/BagItem.h"

// The inventory box of the widget tree: the carried items in a scrolling
// grid, the worn ones in thirteen equipment slots beside a body area, a
// ground grid and a junk grid whose buttons drop (84) or destroy (85) what
// lies in them, and the seven attributes. Items move by dragging their
// pictures; every move that matters asks the server (equip 21, take off 22,
// use 23, describe 59) and the box follows its answers (18, 19, 43). Only
// taking an item off changes the player's lists at once, so that the grid
// and the backpack list agree before the server answers.
//
// It is built hidden and kept current whether it shows or not; only Toggle
// shows it. Its widgets change under the UI lock, then the player's lock,
// then the backpack list's. The box owns every item picture it makes,
// wherever it is (a grid, a slot, the cursor), and deletes it when the item
// goes; a picture's item is read only while the item is still the player's.
class InventoryUI final : public BoxUI {
 public:
  static constexpr int kSlots = 13;
  // The equipment positions the slots show, in the order they are refreshed.
  static constexpr std::array<int, kSlots> kSlotPositions = {0, 1, 2,  3,  4,  6, 7,
                                                             8, 9, 11, 12, 14, 15};
  static constexpr int kLabels = 7;
  // The attribute each label shows, top to bottom.
  static constexpr std::array<int, kLabels> kLabelAttribute = {1, 2, 3, 5, 6, 4, 7};

  // The picture of one carried or worn item: the item's sprite, its name as
  // the tooltip. The item is the player's, not the picture's.
  class ItemUI final : public GraphUI {
   public:
    // The picture of an item with a loaded sprite, else null; the item's
    // widget link is the caller's to set.
    static ItemUI* Make(BagItem& item);

    // The right-button release the grid passes on after showing the help:
    // asks the server for the name of a nameless item (59).
    bool RightMouseUp(int x, int y) override;

    BagItem* lpBagItem = nullptr;

   private:
    explicit ItemUI(BagItem& item);
  };

  // The carried-items grid: takes item pictures; a double click uses one.
  class InventoryGridEvent final : public EventVisitor {
   public:
    bool OnDrop() override;
    void OnDoubleClick() override;
  };
  // The ground and junk grids: take item pictures.
  class OtherGridEvent final : public EventVisitor {
   public:
    bool OnDrop() override;
  };
  class JunkButtonEvent final : public EventVisitor {
   public:
    void Execute() override;
  };
  class DropButtonEvent final : public EventVisitor {
   public:
    void Execute() override;
  };
  // Every slot and the body area: a drop equips, a take-off unequips.
  class EquipEvent final : public EventVisitor {
   public:
    bool OnDrop() override;
    void OnDragOut(EventVisitor* target) override;
  };

  // The one box, built hidden on the first call and destroyed at exit.
  static InventoryUI* GetInstance();
  // Destroys the box as the exit does; the next GetInstance builds a new one
  // (tests).
  static void DestroyInstance();

  ~InventoryUI() override;

  // Under the UI lock: hides a shown box; asks for the statistics (43) and
  // the equipment (19) and shows a hidden one.
  void Toggle();
  // The grids from the backpack list (18, after the list was merged): the
  // pictures of items no longer carried leave the grids and are deleted, a
  // new item with a sprite gets a picture in the first free cells of the
  // carried-items grid. A dragged picture whose item went is deleted and the
  // drag ends. The caller must not hold the list's lock.
  void UpdateInventory(ItemList& list);
  // The slots from the player's equipment (19).
  void UpdateEquipment();
  // The tooltips of the carried items with the id: the name the server gave
  // them (59, after the entries took it).
  void UpdateItemName(uint32_t itemId, const std::string& name);
  // The labels from the player's attributes (43).
  void UpdateStats();
  // At quit: the character's inventory key made again, empty.
  void SaveState() override;

  // What tests read, under the UI lock.
  GridUI* InventoryGrid() const { return inventoryGrid_.get(); }
  GridUI* GroundGrid() const { return groundGrid_.get(); }
  GridUI* JunkGrid() const { return junkGrid_.get(); }
  // The slot of an equipment position; null for the positions not shown.
  DropZoneUI* Slot(int position) const;
  DropZoneUI* BodyArea() const { return bodyArea_.get(); }
  StaticTextUI* Label(int i) const { return labels_[size_t(i)].get(); }
  ButtonUI* CloseButton() const { return close_.get(); }
  ButtonUI* DropButton() const { return drop_.get(); }
  ButtonUI* JunkButton() const { return junk_.get(); }

 private:
  InventoryUI();

  // The position whose slot a drag came from, or -1.
  int SourcePosition() const;
  // The dragged picture of an item, or null.
  static ItemUI* DraggedItem();
  // Ends a drag with the normal cursor.
  static void EndDrag();
  // Deletes a picture after clearing every link of the player's items to it.
  static void DeleteItemWidget(GameUI* widget);
  // The ids of the items a grid holds, in placement order (84, 85).
  static std::vector<uint32_t> CarriedIds(const GridUI& grid);

  void Equip();
  void TakeOff();
  void UseDragged();
  void SendGrid(const GridUI& grid, bool destroy);

  InventoryGridEvent inventoryEvent_;
  OtherGridEvent otherEvent_;
  JunkButtonEvent junkEvent_;
  DropButtonEvent dropEvent_;
  EquipEvent equipEvent_;

  std::unique_ptr<ButtonUI> close_;
  std::unique_ptr<ButtonUI> junk_;
  std::unique_ptr<ButtonUI> drop_;
  std::unique_ptr<GridUI> inventoryGrid_;
  std::unique_ptr<GridUI> junkGrid_;
  std::unique_ptr<GridUI> groundGrid_;
  std::unique_ptr<GraphUI> highlight_;
  std::array<std::unique_ptr<DropZoneUI>, kSlots> slots_;  // in kSlotPositions' order
  std::unique_ptr<DropZoneUI> bodyArea_;
  std::array<std::unique_ptr<StaticTextUI>, kLabels> labels_;
};
