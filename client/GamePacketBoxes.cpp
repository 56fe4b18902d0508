#include "client/GamePacketBoxes.h"

#include "boxes/ChatterUI.h"
#include "boxes/TradeBox.h"
#include "core/CAutoLock.h"
#include "ui/widgets/RootBoxUI.h"

void GamePacketBoxes::EnterWorld() {
  RootBoxUI* root = RootBoxUI::GetInstance();
  {
    CAutoLock guard(root->GetUILock());
    root->OnEnterWorld();
  }
  (void)ChatterUI::GetInstance();  // made on its first call
}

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
