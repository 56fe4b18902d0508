/*
 * Applies the server's item packets to the player's own records and then has the boxes follow. The
 * backpack and equipment handlers decode first and then make the change and the refresh inside one
 * ChangeCarriedItems call, since the change may free items. In all three handlers the lock on the
 * list or the player ends before the inventory box is called.
 */
#include "client/cases/ItemCases.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "client/cases/PacketBoxes.h"
#include "core/ScopedLock.h"
#include "core/TraceLog.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "world/BagItem.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace {

// Placement values of an item the boxes have not placed yet.
constexpr int32_t kNotPlaced = -1;

// Runs for each packet entry, also for ids the list already holds; MergeBackpack drops those. The
// name stays empty until HandleItemName brings one.
std::unique_ptr<BagItem> NewItem(const game_packets::BackpackEntry& entry) {
  auto item = std::make_unique<BagItem>();
  item->x = item->y = kNotPlaced;
  item->itemId = entry.itemId;
  item->appearance = entry.appearance;
  item->SetName("");
  item->lpSprite = TheVisualObjectList.ItemSprite(entry.appearance);
  return item;
}

// The list's side of the merge, under its own lock.
void MergeBackpack(ItemList& list, std::vector<std::unique_ptr<BagItem>> fresh) {
  // With ids 5, 7, 9 in the list and 7, 8, 8 in the packet, the first pass deletes 5 and 9 and
  // keeps 7; the second appends 8 once, so the list ends as 7, 8.
  std::unordered_set<uint32_t> wanted;
  for (const auto& item : fresh) wanted.insert(item->itemId);

  std::unordered_set<uint32_t> kept;
  list.First();
  while (list.Next()) {
    BagItem* item = list.Current();
    if (wanted.count(item->itemId) != 0) {
      kept.insert(item->itemId);
      continue;
    }
    try {
      // The loop goes straight on to Next() after this, so it depends on the cursor being left
      // where Next() reaches the following entry.
      list.DeleteCurrent();
    } catch (...) {
      TheTraceLog << "CRASHED DELETING OBJECT\r\n";
      throw;
    }
  }
  // The id is inserted before release() runs, so ownership passes to the list only for an id that
  // is neither kept nor just appended.
  for (auto& item : fresh)
    if (kept.insert(item->itemId).second) list.AddTail(item.release());
  // What is left in `fresh` are the repeats: deleted with it.
}

}  // namespace

CaseEnd HandleBackpack(MVNPacket& packet) {
  const game_packets::Backpack backpack = ReadPacket<game_packets::Backpack>(packet);
  std::vector<std::unique_ptr<BagItem>> fresh;
  fresh.reserve(backpack.items.size());
  for (const game_packets::BackpackEntry& entry : backpack.items) fresh.push_back(NewItem(entry));

  ThePacketBoxes().ChangeCarriedItems([&] {
    HeldPacketBox box(BoxIdBackpack);
    box.Find();
    {
      const ScopedLock<ItemList> list(ThePlayer.inventory);
      MergeBackpack(ThePlayer.inventory, std::move(fresh));
    }
    // A value other than 1 opens no box, but a box that was already open is refilled either way.
    if (backpack.open == 1 && !box.Held()) box.OpenNew(0);
    if (box.Held()) {
      ThePacketBoxes().FillBox(BoxIdBackpack);
      box.Release();
    }
    ThePacketBoxes().UpdateInventory();
  });
  return CaseEnd::Timed;
}

void ReadEquippedItem(size_t position, const game_packets::EquipmentEntry& entry) {
  std::unique_ptr<BagItem>& slot = ThePlayer.equipment[position];
  if (entry.itemId == 0) {
    // Frees the record, which is why HandleEquipment makes this call inside ChangeCarriedItems.
    slot.reset();
    return;
  }
  if (!slot) slot = std::make_unique<BagItem>();
  // Written on a reused record too, so a new item does not inherit the place of the one before it.
  slot->x = slot->y = kNotPlaced;
  slot->itemId = entry.itemId;
  slot->SetName(entry.name);
  slot->appearance = entry.appearance;
  slot->lpSprite = TheVisualObjectList.ItemSprite(entry.appearance);
}

CaseEnd HandleEquipment(MVNPacket& packet) {
  const game_packets::Equipment equipment = ReadPacket<game_packets::Equipment>(packet);
  ThePacketBoxes().ChangeCarriedItems([&] {
    {
      const ScopedLock<Player> player(ThePlayer);
      // The same number indexes the packet's table and the player's, so the order settles which
      // slot is handled first, not which entry it gets.
      for (int position : game_packets::Equipment::kPositionOrder)
        ReadEquippedItem(static_cast<size_t>(position),
                         equipment.positions[static_cast<size_t>(position)]);
    }
    ThePacketBoxes().UpdateEquipment();
  });
  return CaseEnd::Timed;
}

CaseEnd HandleItemName(MVNPacket& packet) {
  const game_packets::ItemName named = ReadPacket<game_packets::ItemName>(packet);
  bool found = false;
  std::string stored;
  {
    // This lock must end before UpdateItemName, which takes the UI lock and then the list; calling
    // it from inside the block would take the two in the opposite order.
    const ScopedLock<ItemList> list(ThePlayer.inventory);
    ThePlayer.inventory.First();
    while (ThePlayer.inventory.Next()) {
      BagItem* item = ThePlayer.inventory.Current();
      if (item->itemId != named.id) continue;
      item->SetName(named.name);
      // Copied out because the text is used after the lock is gone, and read back from the entry
      // because SetName may have cut it.
      stored = item->name;
      found = true;
    }
  }
  // The widgets show the name as the entries hold it.
  if (found) ThePacketBoxes().UpdateItemName(named.id, stored);
  return CaseEnd::Timed;
}
