// What the inventory box's pictures, grids, slots and buttons do.
#include <cstring>
#include <string>
#include <vector>

#include "boxes/InventoryUI.h"
#include "core/ScopedLock.h"
#include "graphics/SpriteHandle.h"
#include "graphics/text/FontManager.h"
#include "net/ClientPackets.h"
#include "net/SendToServer.h"
#include "world/Player.h"

namespace {

// Whether the backpack list, whose lock the caller holds, still has the
// item: only then may a picture's item be read, since the dispatcher frees
// what it removes before the box hears of it.
bool IsCarried(const BagItem* item) {
  if (!item) return false;
  ItemList& list = ThePlayer.inventory;
  list.First();
  while (list.Next())
    if (list.Current() == item) return true;
  return false;
}

InventoryUI* Box(const EventVisitor& action) {
  return static_cast<InventoryUI*>(action.GetOwner());
}

}  // namespace

InventoryUI::ItemUI* InventoryUI::ItemUI::Make(BagItem& item) {
  if (!item.lpSprite || !item.lpSprite->IsLoaded()) return nullptr;
  return new ItemUI(item);
}

InventoryUI::ItemUI::ItemUI(BagItem& item) : lpBagItem(&item) {
  lpPicture = item.lpSprite;
  SetFrame(0, 0, lpPicture->GetWidth(), lpPicture->GetHeight());
  const std::string name(item.name, strnlen(item.name, BagItem::kNameSize));
  lpHelpText = FontManager::GetInstance().CreateTextObject(name.c_str());
}

bool InventoryUI::ItemUI::RightMouseUp(int, int) {
  bool nameless = false;
  uint32_t id = 0;
  {
    ScopedLock<ItemList> guard(ThePlayer.inventory);
    if (IsCarried(lpBagItem)) {
      nameless = lpBagItem->name[0] == '\0';
      id = lpBagItem->itemId;
    }
  }
  if (nameless) SendToServer(client_packets::ItemDescriptionRequest{id});
  return true;
}

bool InventoryUI::InventoryGridEvent::OnDrop() {
  return DraggedItem() != nullptr;
}

void InventoryUI::InventoryGridEvent::OnDoubleClick() {
  Box(*this)->UseDragged();
}

bool InventoryUI::OtherGridEvent::OnDrop() {
  return DraggedItem() != nullptr;
}

void InventoryUI::JunkButtonEvent::Execute() {
  Box(*this)->SendGrid(*Box(*this)->junkGrid_, true);
}

void InventoryUI::DropButtonEvent::Execute() {
  Box(*this)->SendGrid(*Box(*this)->groundGrid_, false);
}

bool InventoryUI::EquipEvent::OnDrop() {
  Box(*this)->Equip();
  return false;  // the slot never takes the picture: the server's 18 and 19 place it
}

void InventoryUI::EquipEvent::OnDragOut(EventVisitor*) {
  Box(*this)->TakeOff();
}

std::vector<uint32_t> InventoryUI::CarriedIds(const GridUI& grid) {
  std::vector<GameUI*> pictures;
  grid.GetItems(pictures);
  std::vector<uint32_t> ids;
  ScopedLock<ItemList> guard(ThePlayer.inventory);
  for (GameUI* picture : pictures) {
    const auto* item = dynamic_cast<ItemUI*>(picture);
    if (item && IsCarried(item->lpBagItem)) ids.push_back(item->lpBagItem->itemId);
  }
  return ids;
}

void InventoryUI::SendGrid(const GridUI& grid, bool destroy) {
  // The pictures stay until the server's next 18 takes their items away.
  std::vector<uint32_t> ids = CarriedIds(grid);
  if (ids.empty()) return;
  if (destroy)
    SendToServer(client_packets::DestroyItems{std::move(ids)});
  else
    SendToServer(client_packets::DropItems{std::move(ids)});
}

void InventoryUI::UseDragged() {
  // The double click's first press picked the item up; the grid puts it back.
  ItemUI* dragged = DraggedItem();
  if (!dragged) return;
  client_packets::Use use;
  {
    ScopedLock<ItemList> guard(ThePlayer.inventory);
    if (!IsCarried(dragged->lpBagItem)) return;
    use.id = dragged->lpBagItem->itemId;
  }
  SendToServer(use);
}

void InventoryUI::Equip() {
  ItemUI* dragged = DraggedItem();
  if (!dragged) return;  // refused: the drag goes on
  if (GetDragSourceEvent() == &equipEvent_) {
    // From one slot to another: the worn item goes back to its own slot
    // from the unchanged table, in a new picture.
    EndDrag();
    UpdateEquipment();
    DeleteItemWidget(dragged);
    return;
  }
  bool carried;
  client_packets::Equip equip;
  {
    ScopedLock<ItemList> guard(ThePlayer.inventory);
    carried = IsCarried(dragged->lpBagItem);
    if (carried) {
      equip.id = dragged->lpBagItem->itemId;
      dragged->lpBagItem->lpWidget = nullptr;
    }
  }
  EndDrag();
  DeleteItemWidget(dragged);
  if (carried) SendToServer(equip);
}

void InventoryUI::TakeOff() {
  ItemUI* dragged = DraggedItem();
  if (!dragged) return;
  const int position = SourcePosition();
  if (position < 0) return;
  {
    // The 19 handler fills the table under the player's lock.
    ScopedLock<Player> player(ThePlayer);
    ItemList& list = ThePlayer.inventory;
    ScopedLock<ItemList> guard(list);
    BagItem* linked = nullptr;
    list.First();
    while (!linked && list.Next())
      if (list.Current()->lpWidget == dragged) linked = list.Current();
    std::unique_ptr<BagItem>& entry = ThePlayer.equipment[size_t(position)];
    if (linked) {
      dragged->lpBagItem = linked;
      entry.reset();
    } else if (entry) {
      BagItem* item = entry.release();
      item->lpWidget = dragged;
      dragged->lpBagItem = item;
      list.AddTail(item);
    } else {
      dragged->lpBagItem = nullptr;  // the server emptied the position meanwhile
    }
  }
  SendToServer(client_packets::TakeOff{static_cast<uint8_t>(position)});
}
