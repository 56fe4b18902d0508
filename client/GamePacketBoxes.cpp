#include "client/GamePacketBoxes.h"

#include "boxes/TradeBox.h"

void GamePacketBoxes::OpenTradeOffer(const game_packets::MerchantOffer& offer) {
  (void)TradeBox::OpenOffer(offer);  // an offer while the box is open is ignored
}

void GamePacketBoxes::OpenTradeOffer(const game_packets::PurchaseOffer& offer) {
  (void)TradeBox::OpenOffer(offer);
}

void InstallGamePacketBoxes() {
  static GamePacketBoxes boxes;
  SetPacketBoxes(&boxes);
}
