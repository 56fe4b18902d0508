#include "client/GamePacketBoxes.h"

#include "boxes/SkillBox.h"
#include "boxes/SpellbookBox.h"
#include "boxes/TradeBox.h"

void GamePacketBoxes::OpenTradeOffer(const game_packets::MerchantOffer& offer) {
  (void)TradeBox::OpenOffer(offer);  // an offer while the box is open is ignored
}

void GamePacketBoxes::OpenTradeOffer(const game_packets::PurchaseOffer& offer) {
  (void)TradeBox::OpenOffer(offer);
}

void GamePacketBoxes::OpenSkillOffer(const game_packets::TrainerSkills& offer) {
  SkillBox::OpenOffer(offer);
}

void GamePacketBoxes::OpenSkillOffer(const game_packets::SkillsToLearn& offer) {
  SkillBox::OpenOffer(offer);
}

void GamePacketBoxes::RefreshSkillBox(const game_packets::SkillList& list) {
  SkillBox::RefreshOpenBox(list);
}

void GamePacketBoxes::OpenSpellList(const game_packets::SpellList& list) {
  SpellbookBox::OpenSpellList(list);
}

void GamePacketBoxes::CastQuickSpell() {
  SpellbookBox::CastAgain();
}

void GamePacketBoxes::HighlightSpellTargets() {
  SpellbookBox::HighlightTargets();
}

void GamePacketBoxes::EndSpellTargetHighlight() {
  SpellbookBox::EndTargetHighlight();
}

void InstallGamePacketBoxes() {
  static GamePacketBoxes boxes;
  SetPacketBoxes(&boxes);
}
