/*
 * Builds the inventory box and keeps its pictures in step with the player's items. The player's
 * lists lead: an update walks them under the locks, drops pictures whose item went and makes
 * pictures for items that have none. An item's lpWidget and a picture's lpBagItem tie the two
 * together, so a picture is deleted through DeleteItemWidget, which first clears the links to it.
 * A picture on the cursor is in neither grid nor slot handling and is dealt with separately, by
 * ending the drag before the picture is deleted.
 */
#include "boxes/InventoryUI.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "boxes/CharacterUI.h"
#include "core/CAutoLock.h"
#include "core/RegKeyHandler.h"
#include "core/ScopedLock.h"
#include "graphics/text/FontManager.h"
#include "graphics/text/TextObject.h"
#include "input/Cursor.h"
#include "net/ClientPackets.h"
#include "net/SendToServer.h"
#include "ui/widgets/RootBoxUI.h"
#include "ui/widgets/RootedBoxSlot.h"
#include "world/Player.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kWrapWidth = 640;
constexpr const char* kInventoryKey = "Inventory";
// The highlight covers one cell.
constexpr int kCellSize = 27;

// The slots' frames, in the order of kSlotPositions.
constexpr std::array<platform::Rect, InventoryUI::kSlots> kSlotFrames = {{
    {412, 50, 469, 138},   // 0
    {326, 292, 383, 350},  // 1
    {183, 282, 210, 310},  // 2
    {326, 50, 384, 108},   // 3
    {412, 262, 469, 350},  // 4
    {264, 282, 290, 310},  // 6
    {223, 282, 250, 310},  // 7
    {241, 156, 298, 244},  // 8
    {412, 156, 469, 244},  // 9
    {223, 323, 250, 350},  // 11
    {264, 323, 290, 350},  // 12
    {183, 323, 210, 350},  // 14
    {175, 156, 232, 244},  // 15
}};
// The slots in the order they join the box, each in front of the ones before.
constexpr std::array<int, InventoryUI::kSlots> kSlotChildOrder = {3, 0, 9, 8,  4,  1, 15,
                                                                  2, 7, 6, 14, 11, 12};
// An equipment position for Slot(), not an index into the frames.
constexpr int kHeadPosition = 3;

constexpr int kLabelLeft = 117;
constexpr int kLabelRight = 159;
// The rows are not evenly spaced (192 to 238 is 46 pixels, the other steps are 45) and two labels
// are 14 pixels high instead of 13, hence tables and no formula.
constexpr std::array<int, InventoryUI::kLabels> kLabelTops = {57, 102, 147, 192, 238, 283, 328};
constexpr std::array<int, InventoryUI::kLabels> kLabelBottoms = {70, 115, 160, 206, 251, 296, 342};

RootedBoxSlot<InventoryUI>& InstanceSlot() {
  // The root is built first, so that it is destroyed after the box at exit.
  RootBoxUI::GetInstance();
  static RootedBoxSlot<InventoryUI> slot;
  return slot;
}

// The root's one lock, taken before the player's and the list's.
CLock& UILock() {
  return RootBoxUI::GetInstance()->GetUILock();
}

void Framed(GameUI& widget, const platform::Rect& f) {
  widget.SetFrame(f.left, f.top, f.right, f.bottom);
}

TextObject* HelpText(const char* text) {
  return FontManager::GetInstance().CreateTextObject(text);
}

// A grid with its cells: columns x lines on the cell's pitch plus a 3-pixel gap.
std::unique_ptr<GridUI> MakeGrid(EventVisitor* action, const platform::Rect& frame, int columns,
                                 int lines, const platform::Rect& cell, GameUI* highlight) {
  auto grid = std::make_unique<GridUI>(action);
  Framed(*grid, frame);
  grid->nColumns = columns;
  grid->nVisibleLines = lines;
  grid->rcCell = cell;
  grid->rcGap = {0, 0, 3, 3};
  grid->lpHighlight = highlight;
  grid->BuildCells();
  return grid;
}

// The name in a fixed buffer, up to its first zero byte. A name that fills the buffer has no zero,
// and strnlen then stops at the size.
std::string_view Text(const char* buffer, size_t size) {
  return std::string_view(buffer, strnlen(buffer, size));
}

// Compares pointers only, so the widgets themselves are not read.
bool Holds(const std::vector<GameUI*>& widgets, const GameUI* widget) {
  return std::find(widgets.begin(), widgets.end(), widget) != widgets.end();
}

}  // namespace

InventoryUI* InventoryUI::GetInstance() {
  // The constructor is private; a lambda written inside a member function may still call it.
  return InstanceSlot().Get([] { return new InventoryUI(); });
}

void InventoryUI::DestroyInstance() {
  InstanceSlot().Destroy();
}

// Wires the events to the box, makes the widgets, then joins them into the tree, the box itself
// last, when it is complete.
InventoryUI::InventoryUI() {
  SetFrame(64, 0, 640, 368);
  SetSpriteName("NewEquipBox");
  lpHelpText = HelpText("This box displays your inventory and equipment.");
  for (EventVisitor* action : std::initializer_list<EventVisitor*>{
           &inventoryEvent_, &otherEvent_, &junkEvent_, &dropEvent_, &equipEvent_})
    action->SetOwner(this);

  close_ = std::make_unique<ButtonUI>(GetHideEvent(), "");
  Framed(*close_, {592, 13, 621, 42});
  drop_ = std::make_unique<ButtonUI>(&dropEvent_, "");
  Framed(*drop_, {492, 60, 551, 89});
  junk_ = std::make_unique<ButtonUI>(&junkEvent_, "");
  Framed(*junk_, {563, 60, 622, 90});

  highlight_ = std::make_unique<GraphUI>();
  highlight_->SetFrame(0, 0, kCellSize, kCellSize);
  highlight_->SetSpriteName("LightBox");
  highlight_->Show();

  inventoryGrid_ = MakeGrid(&inventoryEvent_, {483, 202, 631, 350}, 4, 5, {473, 202, 500, 229},
                            highlight_.get());
  inventoryGrid_->rcScrollUp = {607, 208, 630, 226};
  inventoryGrid_->rcScrollDown = {607, 327, 630, 346};
  inventoryGrid_->rcScrollBar = {607, 227, 630, 326};
  inventoryGrid_->lpHelpText = HelpText(
      "Inventory grid. You can drag and drop items from and to this box to one of the equipment "
      "boxes, ground or junk grids. See F1 for details.");
  groundGrid_ =
      MakeGrid(&otherEvent_, {493, 92, 548, 178}, 2, 3, {483, 122, 510, 149}, highlight_.get());
  // With scrolling off, this grid and the junk grid get no scroll rectangles, unlike the
  // carried-items grid.
  groundGrid_->bScrollEnabled = false;
  junkGrid_ =
      MakeGrid(&otherEvent_, {564, 92, 620, 178}, 2, 3, {554, 122, 582, 149}, highlight_.get());
  junkGrid_->bScrollEnabled = false;

  for (int i = 0; i < kSlots; ++i) {
    // The slots and the body area share one event object, which does not say which slot is meant.
    // SourcePosition finds the slot a drag came from by comparing widgets.
    slots_[size_t(i)] = std::make_unique<DropZoneUI>(&equipEvent_);
    Framed(*slots_[size_t(i)], kSlotFrames[size_t(i)]);
  }
  Slot(kHeadPosition)->lpHelpText = HelpText("Head: helmets, hats ...");
  bodyArea_ = std::make_unique<DropZoneUI>(&equipEvent_);
  Framed(*bodyArea_, {305, 120, 405, 281});

  for (int i = 0; i < kLabels; ++i) {
    labels_[size_t(i)] = std::make_unique<StaticTextUI>();
    Framed(*labels_[size_t(i)],
           {kLabelLeft, kLabelTops[size_t(i)], kLabelRight, kLabelBottoms[size_t(i)]});
    // Made without text so that UpdateStats, which calls SetText on it with no null check, has an
    // object to fill.
    labels_[size_t(i)]->lpHelpText = HelpText(nullptr);
  }

  // Each child goes in front of the ones before.
  for (GameUI* child :
       std::initializer_list<GameUI*>{close_.get(), inventoryGrid_.get(), groundGrid_.get(),
                                      junkGrid_.get(), drop_.get(), junk_.get(), bodyArea_.get()})
    AddChild(child);
  // The order lists equipment positions, so Slot() turns them into widgets; a position that is not
  // shown would give null here.
  for (int position : kSlotChildOrder) AddChild(Slot(position));
  for (const auto& label : labels_) AddChild(label.get());
  RootBoxUI::GetInstance()->AddChild(this);
}

// Collects the pictures from the grids, the slots and the cursor, unhooking them there, and
// deletes them last, so that no widget is left holding a deleted picture.
InventoryUI::~InventoryUI() {
  RootBoxUI* root = RootBoxUI::GetInstance();
  CAutoLock guard(root->GetUILock());
  root->RemoveChild(this);
  if (ModalBox == this) ModalBox = nullptr;
  std::vector<GameUI*> pictures;
  for (GridUI* grid : {inventoryGrid_.get(), junkGrid_.get(), groundGrid_.get()}) {
    grid->GetItems(pictures);
    grid->RemoveAllExcept({});
  }
  for (const auto& slot : slots_) {
    if (slot->lpItem) pictures.push_back(slot->lpItem);
    slot->lpItem = nullptr;
  }
  // The dragged picture is fetched before EndDrag, as it is found through the drag state that
  // EndDrag clears.
  if (ItemUI* dragged = DraggedItem()) {
    EndDrag();
    pictures.push_back(dragged);
  }
  for (GameUI* picture : pictures) DeleteItemWidget(picture);
}

// Looks a position up in kSlotPositions, since positions and indexes part after 4: position 6 is
// slot 5 and position 15 is slot 12. Positions 5, 10 and 13 have no slot and give null.
DropZoneUI* InventoryUI::Slot(int position) const {
  for (int i = 0; i < kSlots; ++i)
    if (kSlotPositions[size_t(i)] == position) return slots_[size_t(i)].get();
  return nullptr;
}

// Gives -1 with no drag source, and also when the source is a grid or the body area, as only the
// slots are compared.
int InventoryUI::SourcePosition() const {
  const GameUI* source = GetDragSource();
  for (int i = 0; i < kSlots; ++i)
    if (source && slots_[size_t(i)].get() == source) return kSlotPositions[size_t(i)];
  return -1;
}

InventoryUI::ItemUI* InventoryUI::DraggedItem() {
  // Null both when nothing is dragged and when the dragged widget is not an item picture.
  return dynamic_cast<ItemUI*>(GetDragItem());
}

void InventoryUI::EndDrag() {
  Cursor::GetInstance().SetSprite(nullptr, 0, 0);
  EndDragState();
}

// Clears the links in the equipment and in the backpack list, going on after a match, and deletes
// the widget once the locks are released. It moves the list's own cursor, so it must not be called
// from inside a walk of that list.
void InventoryUI::DeleteItemWidget(GameUI* widget) {
  {
    // Only the links are compared: the items they name may be gone.
    ScopedLock<Player> player(ThePlayer);
    for (const auto& entry : ThePlayer.equipment)
      if (entry && entry->lpWidget == widget) entry->lpWidget = nullptr;
    ItemList& list = ThePlayer.inventory;
    ScopedLock<ItemList> guard(list);
    list.First();
    while (list.Next())
      if (list.Current()->lpWidget == widget) list.Current()->lpWidget = nullptr;
  }
  delete widget;
}

void InventoryUI::Toggle() {
  CAutoLock guard(UILock());
  if (IsVisible()) {
    Hide();
    return;
  }
  // Both requests go out only on showing. The box shows at once with what it has, and the answers
  // update it later.
  SendToServer(client_packets::StatisticsRequest{});
  SendToServer(client_packets::EquipmentRequest{});
  Show();
}

// Sorts the items into those with a picture and those without, then brings the grids in line. With
// A linked to a picture, B new and the grids showing A and C: keep holds A's picture, fresh holds
// B, C's picture is deleted and B gets one.
void InventoryUI::UpdateInventory(ItemList& list) {
  CAutoLock ui(UILock());
  ScopedLock<Player> player(ThePlayer);
  ScopedLock<ItemList> guard(list);
  std::vector<GameUI*> keep;
  std::vector<BagItem*> fresh;
  list.First();
  while (list.Next()) {
    BagItem* item = list.Current();
    if (item->lpWidget)
      keep.push_back(item->lpWidget);
    else
      fresh.push_back(item);
  }

  // The grids own none of their pictures: those of items that went are
  // deleted here, their items untouched (the dispatcher has freed them).
  std::vector<GameUI*> gone;
  for (GridUI* grid : {inventoryGrid_.get(), junkGrid_.get(), groundGrid_.get()}) {
    std::vector<GameUI*> before;
    grid->GetItems(before);
    grid->RemoveAllExcept(keep);
    for (GameUI* picture : before)
      if (!Holds(keep, picture)) gone.push_back(picture);
  }
  // Done after the walk above has ended, because DeleteItemWidget restarts the list's cursor. It
  // also takes the player's lock again, which this thread already holds.
  for (GameUI* picture : gone) DeleteItemWidget(picture);

  // A dragged picture stays while its item is carried or worn.
  if (ItemUI* dragged = DraggedItem()) {
    // The worn items' pictures join keep only now. Added before the grids were filtered, they
    // would let a grid hold on to the picture of an item that is now worn.
    for (const auto& entry : ThePlayer.equipment)
      if (entry && entry->lpWidget) keep.push_back(entry->lpWidget);
    if (!Holds(keep, dragged)) {
      EndDrag();
      DeleteItemWidget(dragged);
    }
  }

  for (BagItem* item : fresh) {
    ItemUI* picture = ItemUI::Make(*item);
    // An item without a picture keeps its null link, so the next update counts it as fresh and
    // tries again.
    if (!picture) continue;
    item->lpWidget = picture;
    inventoryGrid_->AutoPlace(picture);
  }
}

// Goes through the shown positions and matches each slot with the player's entry. The equipment is
// indexed by position and the slots by index, so slot 12 reads entry 15.
void InventoryUI::UpdateEquipment() {
  CAutoLock ui(UILock());
  ScopedLock<Player> player(ThePlayer);
  ItemUI* dragged = DraggedItem();
  // Without a dragged item the source is -1, which equals no position, so the drag branch below is
  // skipped.
  const int source = dragged ? SourcePosition() : -1;
  for (int i = 0; i < kSlots; ++i) {
    const int position = kSlotPositions[size_t(i)];
    DropZoneUI& slot = *slots_[size_t(i)];
    BagItem* entry = ThePlayer.equipment[size_t(position)].get();
    if (position == source) {
      // The slot's picture is on the cursor: it stays there while the
      // position keeps its item; an emptied or replaced one ends the drag.
      if (entry && entry == dragged->lpBagItem) {
        entry->lpWidget = dragged;
        continue;
      }
      // From here dragged is a dead pointer. That is harmless to later turns, since a position
      // occurs once in kSlotPositions and this branch cannot run again. The slot is then handled
      // like the others.
      EndDrag();
      DeleteItemWidget(dragged);
    }
    if (!entry) {
      if (GameUI* picture = slot.lpItem) {
        // Emptied before the delete, so the slot does not name a deleted picture.
        slot.lpItem = nullptr;
        DeleteItemWidget(picture);
      }
    } else if (slot.lpItem) {
      if (auto* picture = dynamic_cast<ItemUI*>(slot.lpItem)) {
        picture->lpBagItem = entry;
        entry->lpWidget = picture;
      }
    } else if (ItemUI* picture = ItemUI::Make(*entry)) {
      entry->lpWidget = picture;
      slot.lpItem = picture;
    }
  }
}

void InventoryUI::UpdateItemName(uint32_t itemId, const std::string& name) {
  CAutoLock ui(UILock());
  ItemList& list = ThePlayer.inventory;
  ScopedLock<ItemList> guard(list);
  list.First();
  while (list.Next()) {
    BagItem* item = list.Current();
    auto* picture = dynamic_cast<ItemUI*>(item->lpWidget);
    // The walk does not stop at a match: several entries with the same id all get the new tooltip.
    // Items without a picture have no tooltip to change.
    if (item->itemId != itemId || !picture) continue;
    delete picture->lpHelpText;
    picture->lpHelpText = HelpText(name.c_str());
  }
}

void InventoryUI::UpdateStats() {
  CAutoLock ui(UILock());
  std::array<int32_t, kLabels> base{};
  std::array<int32_t, kLabels> current{};
  {
    // Both values of all the attributes are copied under one hold of the player's lock, so they
    // belong together; the texts are made after it is released. The order is that of
    // kLabelAttribute: label 3 shows attribute 5 and label 5 attribute 4.
    ScopedLock<Player> player(ThePlayer);
    for (int i = 0; i < kLabels; ++i) {
      base[size_t(i)] = ThePlayer.BaseAttribute(kLabelAttribute[size_t(i)]);
      current[size_t(i)] = ThePlayer.CurrentAttribute(kLabelAttribute[size_t(i)]);
    }
  }
  for (int i = 0; i < kLabels; ++i)
    labels_[size_t(i)]->SetText(std::to_string(current[size_t(i)]),
                                CharacterUI::StatColour(base[size_t(i)], current[size_t(i)], 0),
                                kWrapWidth, 0, 0);
  for (int i = 0; i < kLabels; ++i)
    labels_[size_t(i)]->lpHelpText->SetText(
        CharacterUI::FormatPair(current[size_t(i)], base[size_t(i)]).c_str(), kWhite, kWrapWidth, 0,
        1);
}

// Deletes the key and creates it again, which leaves it empty. For a character Abc the path is the
// account's key, then \Characters\Abc, then \Inventory. When the character's key cannot be opened
// the delete is skipped and only the create is tried; failures are ignored.
void InventoryUI::SaveState() {
  // Both names are escaped: each stays one part of the key's path, so a
  // "\\" in either can never reach another key.
  const std::string character =
      RegKeyHandler::AccountKey(Text(ThePlayer.accountName, Player::kNameSize)) + "\\Characters\\" +
      RegKeyHandler::EscapeKeyName(Text(ThePlayer.characterName, Player::kNameSize));
  RegKeyHandler key;
  if (key.Open(RegKeyHandler::kCurrentUser, character))
    (void)key.DeleteKey(kInventoryKey);  // absent on the first quit
  (void)key.Create(RegKeyHandler::kCurrentUser, character + "\\" + kInventoryKey);
  key.Close();
}
