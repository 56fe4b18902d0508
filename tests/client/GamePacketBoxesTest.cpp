#include <gtest/gtest.h>

#include "boxes/QuickCastSpell.h"
#include "boxes/SkillBox.h"
#include "boxes/SpellbookBox.h"
#include "client/GamePacketBoxes.h"
#include "client/PacketBoxes.h"
#include "input/MouseButtons.h"
#include "tests/support/InstantClock.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "world/Player.h"

namespace {

GameBox* FindUnlocked(BoxId id) {
  GameBox* box = BoxManager::FindBox(id);
  if (box) box->Unlock();
  return box;
}

// The handlers' calls reach the skill box and the spellbook.
TEST(GamePacketBoxesTest, TheSkillAndSpellOperationsReachTheirBoxes) {
  testing_support::InstantClock clock;
  InstallGamePacketBoxes();
  PacketBoxes& boxes = ThePacketBoxes();

  boxes.OpenSkillOffer(game_packets::SkillsToLearn{1, {{0, 5, 50, "Herbalism"}}});
  ASSERT_NE(FindUnlocked(BoxIdSkill), nullptr);
  EXPECT_EQ(static_cast<SkillBox*>(FindUnlocked(BoxIdSkill))->GetMode(), SkillBox::kLearn);
  boxes.OpenSkillOffer(game_packets::TrainerSkills{2, {{0, 7, 5, 6, 10, "Climb"}}});
  auto* skills = static_cast<SkillBox*>(FindUnlocked(BoxIdSkill));
  EXPECT_EQ(skills->GetMode(), SkillBox::kTrain);
  skills->Hide();
  boxes.RefreshSkillBox(game_packets::SkillList{});
  EXPECT_FALSE(skills->IsHidden());

  boxes.OpenSpellList(game_packets::SpellList{1, 40, 60, {{12, 0, 5, "Heal"}}});
  auto* book = static_cast<SpellbookBox*>(FindUnlocked(BoxIdSpellbook));
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->LeftPage().RowCount(), 1u);
  EXPECT_EQ(ThePlayer.mana, 40);
  SpellRecord heal;
  heal.spellId = 12;
  QuickCastSpell.Set(heal);
  boxes.HighlightSpellTargets();
  EXPECT_EQ(ThePlayer.HighlightMode, 1);
  boxes.EndSpellTargetHighlight();
  EXPECT_EQ(ThePlayer.HighlightMode, 0);
  boxes.CastQuickSpell();
  EXPECT_TRUE(book->IsHidden());
  EXPECT_EQ(QuickCastSpell.Get().highlightReset, 1u);

  for (GameBox* box : BoxManager::OpenBoxes()) BoxManager::RemoveBox(box, 1);
  TheMouseButtons.Reset();
  QuickCastSpell.Clear();
  ThePlayer.mana = ThePlayer.maxMana = 0;
  SetPacketBoxes(nullptr);
}

}  // namespace
