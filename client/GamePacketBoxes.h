#pragma once

#include <map>

#include "boxes/HeldBox.h"
#include "client/PacketBoxes.h"

// The game's boxes behind the packet handlers' seam; the game initialisation
// installs them. The framework boxes a handler finds or opens stay held, by
// id, until it unlocks them; handlers run on the packet thread only.
class GamePacketBoxes : public PacketBoxes {
 public:
  void OpenTradeOffer(const game_packets::MerchantOffer& offer) override;
  void OpenTradeOffer(const game_packets::PurchaseOffer& offer) override;

  bool FindBox(BoxId id) override;
  void UnlockBox(BoxId id) override;
  // For a handler that found none: the box of the id, new or opened by
  // another thread meanwhile, held. Backpack and statistics sheet.
  void OpenNewBox(BoxId id, int32_t mode) override;
  // The held box shows the player's backpack list or statistics.
  void FillBox(BoxId id, MVNPacket& packet) override;
  // The backpack's money.
  void UpdateBoxTitle(BoxId id) override;
  void ShowPlayerList(const game_packets::PlayerList& list) override;

 private:
  GameBox* Held(BoxId id);

  std::map<BoxId, HeldBox> held_;
};

// Installs the one GamePacketBoxes as ThePacketBoxes().
void InstallGamePacketBoxes();
