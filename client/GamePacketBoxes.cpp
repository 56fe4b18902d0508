#include "client/GamePacketBoxes.h"

#include "boxes/BackpackBox.h"
#include "boxes/LargeStatBox.h"
#include "boxes/PlayerListBox.h"
#include "boxes/TradeBox.h"
#include "world/Player.h"

void GamePacketBoxes::OpenTradeOffer(const game_packets::MerchantOffer& offer) {
  (void)TradeBox::OpenOffer(offer);  // an offer while the box is open is ignored
}

void GamePacketBoxes::OpenTradeOffer(const game_packets::PurchaseOffer& offer) {
  (void)TradeBox::OpenOffer(offer);
}

GameBox* GamePacketBoxes::Held(BoxId id) {
  const auto held = held_.find(id);
  return held == held_.end() ? nullptr : held->second.Get();
}

bool GamePacketBoxes::FindBox(BoxId id) {
  held_[id] = HeldBox::Find(id);
  return Held(id) != nullptr;
}

void GamePacketBoxes::UnlockBox(BoxId id) {
  held_.erase(id);
}

void GamePacketBoxes::OpenNewBox(BoxId id, int32_t) {
  switch (id) {
    case BoxIdBackpack:
      held_[id] = HeldBox::FindOrOpen(id, &BackpackBox::Build);
      break;
    case BoxIdLargeStat:
      held_[id] = HeldBox::FindOrOpen(id, &LargeStatBox::Build);
      break;
    default:
      break;
  }
}

void GamePacketBoxes::FillBox(BoxId id, MVNPacket&) {
  switch (id) {
    case BoxIdBackpack:
      if (auto* box = dynamic_cast<BackpackBox*>(Held(id))) box->SetItems(ThePlayer.inventory);
      break;
    case BoxIdLargeStat:
      if (auto* box = dynamic_cast<LargeStatBox*>(Held(id))) box->FillStats();
      break;
    default:
      break;
  }
}

void GamePacketBoxes::UpdateBoxTitle(BoxId id) {
  if (id == BoxIdBackpack) BackpackBox::UpdateTitle();
}

void GamePacketBoxes::ShowPlayerList(const game_packets::PlayerList& list) {
  PlayerListBox::ShowList(list);
}

void InstallGamePacketBoxes() {
  static GamePacketBoxes boxes;
  SetPacketBoxes(&boxes);
}
