#pragma once

#include "client/PacketBoxes.h"

// The game's boxes behind the packet handlers' seam; the game initialisation
// installs them.
class GamePacketBoxes : public PacketBoxes {
 public:
  // The widget tree enters the world under the UI lock; the chat box is made
  // when there is none.
  void EnterWorld() override;
  void OpenTradeOffer(const game_packets::MerchantOffer& offer) override;
  void OpenTradeOffer(const game_packets::PurchaseOffer& offer) override;
};

// Installs the one GamePacketBoxes as ThePacketBoxes().
void InstallGamePacketBoxes();
