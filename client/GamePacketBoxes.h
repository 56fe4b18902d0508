#pragma once

#include "client/PacketBoxes.h"

// The game's boxes behind the packet handlers' seam; the game initialisation
// installs them.
class GamePacketBoxes : public PacketBoxes {
 public:
  void OpenTradeOffer(const game_packets::MerchantOffer& offer) override;
  void OpenTradeOffer(const game_packets::PurchaseOffer& offer) override;
};

// Installs the one GamePacketBoxes as ThePacketBoxes().
void InstallGamePacketBoxes();
