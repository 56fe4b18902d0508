// The game's boxes behind the packet handlers' seam: the character sheet,
// the group box and the inventory box, refreshed whether they show or not,
// the skill box and the spellbook.
#include <gtest/gtest.h>

#include "boxes/CharacterUI.h"
#include "boxes/ChatterUI.h"
#include "boxes/GroupPlayUI.h"
#include "boxes/InventoryUI.h"
#include "boxes/QuickCastSpell.h"
#include "boxes/SkillBox.h"
#include "boxes/SpellbookBox.h"
#include "boxes/TextPageBox.h"
#include "boxes/TradeBox.h"
#include "client/cases/GamePacketBoxes.h"
#include "client/cases/PacketBoxes.h"
#include "client/cases/PacketDispatcher.h"
#include "graphics/text/TextFont.h"
#include "graphics/text/TextObject.h"
#include "input/MouseButtons.h"
#include "net/PacketCodec.h"
#include "tests/boxes/InventoryFixture.h"
#include "tests/boxes/PlayerBoxesFixture.h"
#include "tests/support/InstantClock.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "ui/GameArt.h"
#include "ui/widgets/ListUI.h"
#include "ui/widgets/StaticTextUI.h"
#include "world/Player.h"

namespace {

using namespace testing_support;

// Drives GamePacketBoxes and then reads the boxes it fills, without a server. The fixture tests
// call their own boxes_ directly, while the plain tests install the seam with
// InstallGamePacketBoxes() and go through ThePacketBoxes(), as the packet handlers do. ThePlayer,
// the open boxes, QuickCastSpell and the installed seam are shared by the whole process, so a test
// that changes them through the plain route puts them back at its end. Several tests also check
// that nothing was sent, because refreshing a box must not talk to the server.
class GameBoxesSeam : public PlayerBoxes {
 protected:
  void SetUp() override {
    PlayerBoxes::SetUp();
    // The chat box is fetched before ClearSent(), so that whatever its set-up sends isn't counted
    // when a test later expects SentBytes() to be empty.
    Chat();
    ClearSent();
  }
  GamePacketBoxes boxes_;
};

TEST_F(GameBoxesSeam, StatisticsAndSkillsRefreshTheHiddenSheet) {
  ThePlayer.trainingPoints = 4;
  ThePlayer.hitPoints = 7;
  ThePlayer.maxHitPoints = 9;
  ThePlayer.CurrentAttribute(4) = 21;
  boxes_.UpdateCharacterStats();
  SetSkills({{"Taming", 7, 30, 3}, {"Lore", 8, 5, 0}});
  boxes_.UpdateCharacterSkills();

  CharacterUI& sheet = *CharacterUI::GetInstance();
  EXPECT_FALSE(sheet.IsVisible());
  EXPECT_EQ(sheet.PointsLabel()->GetTextObject()->GetText(), "4");
  EXPECT_EQ(sheet.HitPointsLabel()->GetTextObject()->GetText(), "7 / 9");
  // A label's index isn't the attribute's. The sheet shows attribute 4 in label 5, while the
  // inventory box further down shows attribute 5 in label 3, so an index can't be carried from one
  // box to the other.
  EXPECT_EQ(sheet.ValueLabel(5)->GetTextObject()->GetText(), "21");  // the row of attribute 4
  EXPECT_EQ(sheet.SkillList()->RowCount(), 2);
  EXPECT_TRUE(SentBytes().empty());
}

TEST_F(GameBoxesSeam, TheGroupPacketsReachTheHiddenGroupBox) {
  // The entry with the player's own id carries 1 in its fourth field, the one a member cell keeps
  // as leader, and that makes IsLeader() true. Aldo's entry carries 0. The closing true is the
  // auto share that AutoShares() reports.
  boxes_.UpdateGroupMembers({{uint32_t(kOwnId), 12, 80, 1, "Ann"}, {0x77, 9, 40, 0, "Aldo"}}, true);
  GroupPlayUI& box = *GroupPlayUI::GetInstance();
  EXPECT_FALSE(box.IsVisible());
  EXPECT_TRUE(box.IsLeader());
  EXPECT_TRUE(box.AutoShares());
  ASSERT_EQ(box.MemberList()->RowCount(), 2);
  auto* aldo = dynamic_cast<GroupPlayUI::TextMemberUI*>(box.MemberList()->CellAt(0, 1));
  ASSERT_NE(aldo, nullptr);
  EXPECT_EQ(aldo->id, 0x77u);
  EXPECT_EQ(aldo->number, 9);
  EXPECT_EQ(aldo->hitPointPercent, 40);
  EXPECT_EQ(aldo->leader, 0);
  EXPECT_EQ(aldo->name, "Aldo");
  EXPECT_EQ(aldo->GetTextObject()->GetText(), "Aldo");

  boxes_.UpdateGroupMemberValue(0x77, 50);
  // The member is found by id: 0x77 is Aldo in row 1, with the name in column 0 and the hit point
  // bar in column 1. At 50 percent the bar must be 57 wide.
  EXPECT_EQ(static_cast<GroupPlayUI::HpMemberUI*>(box.MemberList()->CellAt(1, 1))->FillWidth(), 57);
  boxes_.SetGroupAutoShare(false);
  EXPECT_FALSE(box.AutoShares());
  // The mark must be visible once sharing is off, so it can't be read as a sign that sharing is
  // on.
  EXPECT_TRUE(box.AutoShareMark()->IsVisible());

  boxes_.GroupJoinRequest(0x77, "Aldo");
  EXPECT_TRUE(box.JoinPopup()->IsVisible());
  EXPECT_TRUE(SentBytes().empty());
}

// The cast is unchecked, so the cell must exist and hold a static text. The callers assert the
// list's row count before they ask for a cell.
const TextObject& ChatCell(ListUI* list, int column, int row) {
  return *static_cast<StaticTextUI*>(list->CellAt(column, row))->GetTextObject();
}

TEST_F(GameBoxesSeam, TheChatOperationsReachTheChatBoxAndAskItsIgnoreSet) {
  ChatterUI& chat = Chat();
  boxes_.SetChatChannels({{"General", 1}, {"Trade", 0}});
  ASSERT_EQ(chat.ChannelList()->RowCount(), 2);
  EXPECT_EQ(ChatCell(chat.ChannelList(), 0, 1).GetText(), "Trade");
  // Filling the channel list selects nothing. The current channel stays empty until a row is
  // clicked, and the click at (150, 90) lands on General's row.
  EXPECT_EQ(boxes_.CurrentChatChannel(), "");
  chat.ChannelList()->OnClickAt(150, 90);
  EXPECT_EQ(boxes_.CurrentChatChannel(), "General");
  ClearSent();  // the click asked for the channel's users

  boxes_.SetChatUsers({{"Aldo", 1}, {"Bob", 0}});
  ASSERT_EQ(chat.UserList()->RowCount(), 2);
  EXPECT_EQ(ChatCell(chat.UserList(), 0, 0).GetText(), "Aldo");
  EXPECT_EQ(ChatCell(chat.UserList(), 0, 1).GetColor(), ChatterUI::kGrey);

  // The set holds the name in lower case, yet "BOB" must match too, so the lookup disregards case.
  // It compares whole names: "Bo" is only the start of "bob" and isn't ignored, and neither is an
  // empty name.
  chat.Ignored().insert("bob");
  struct Case {
    const char* name;
    bool ignored;
  };
  for (const Case& c : {Case{"bob", true}, Case{"BOB", true}, Case{"Bo", false}, Case{"", false},
                        Case{"Aldo", false}}) {
    SCOPED_TRACE(c.name);
    // The old row count is also the index of the row a new line gets. An ignored sender leaves the
    // count as it was, so the check works whatever lines are already there.
    const int before = chat.ChatLines()->RowCount();
    EXPECT_EQ(boxes_.IsChatIgnored(c.name), c.ignored);
    boxes_.AddChatMessage(c.name, std::string("line of ") + c.name);
    ASSERT_EQ(chat.ChatLines()->RowCount(), before + (c.ignored ? 0 : 1));
    if (!c.ignored) {
      EXPECT_EQ(ChatCell(chat.ChatLines(), 0, before).GetText(), std::string("line of ") + c.name);
    }
  }
  EXPECT_TRUE(SentBytes().empty());
}

class InventorySeam : public InventoryBox {
 protected:
  GamePacketBoxes boxes_;
};

TEST_F(InventorySeam, TheBackpackEquipmentNamesAndStatisticsReachTheHiddenInventoryBox) {
  BagItem* rope = NewItem({Id(1), kCell, "Rope"});
  BagItem* nameless = NewItem({Id(4), kSmall, ""});
  {
    // The block gives up the list's lock before UpdateInventory() runs, so the refresh starts with
    // the list free.
    ScopedLock<ItemList> guard(ThePlayer.inventory);
    ThePlayer.inventory.AddTail(rope);
    ThePlayer.inventory.AddTail(nameless);
  }
  boxes_.UpdateInventory();
  // The server's name for it, as the entries took it (59).
  {
    ScopedLock<ItemList> guard(ThePlayer.inventory);
    nameless->SetName("Potion");
  }
  boxes_.UpdateItemName(Id(4), "Potion");
  {
    ScopedLock<Player> guard(ThePlayer);
    ThePlayer.equipment[3].reset(NewItem({Id(2), kCell, "Helm"}));
    ThePlayer.CurrentAttribute(5) = 17;
  }
  boxes_.UpdateEquipment();
  boxes_.UpdateInventoryStats();

  InventoryUI& box = *InventoryUI::GetInstance();
  EXPECT_FALSE(box.IsVisible());
  EXPECT_EQ(box.InventoryGrid()->ItemAt(0, 0), PictureOf(rope));
  // Two null pointers would also compare equal above, so the picture must be shown to exist before
  // that match means anything. The helmet's slot gets the same second check.
  EXPECT_NE(PictureOf(rope), nullptr);
  EXPECT_EQ(box.Slot(3)->lpItem, PictureOf(Worn(3)));
  EXPECT_NE(box.Slot(3)->lpItem, nullptr);
  EXPECT_EQ(box.Label(3)->GetTextObject()->GetText(), "17");  // the row of attribute 5
  ASSERT_NE(PictureOf(nameless), nullptr);
  EXPECT_EQ(PictureOf(nameless)->lpHelpText->GetText(), "Potion");
  EXPECT_EQ(PictureOf(rope)->lpHelpText->GetText(), "Rope");
  EXPECT_TRUE(SentBytes().empty());
}

// FindBox() hands back a found box locked, and the lock is dropped here at once. The pointer
// therefore keeps nothing alive: it is good only until the box is removed. With no such box open
// the result is null.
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
  // The trainer's offer arrives while the learning box is still open. Looking the box up again
  // makes the check hold whether the offer reuses that box or replaces it.
  auto* skills = static_cast<SkillBox*>(FindUnlocked(BoxIdSkill));
  EXPECT_EQ(skills->GetMode(), SkillBox::kTrain);
  skills->Hide();
  boxes.RefreshSkillBox(game_packets::SkillList{});
  EXPECT_FALSE(skills->IsHidden());

  // Opening the list also writes the player: its 40 ends up in ThePlayer.mana, which is why the
  // end of the test sets the mana back to 0.
  boxes.OpenSpellList(game_packets::SpellList{1, 40, 60, {{12, 0, 5, "Heal"}}});
  auto* book = static_cast<SpellbookBox*>(FindUnlocked(BoxIdSpellbook));
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->LeftPage().RowCount(), 1u);
  EXPECT_EQ(ThePlayer.mana, 40);
  SpellRecord heal;
  heal.spellId = 12;
  // The calls that follow take no spell as an argument, so the spell has to be in QuickCastSpell
  // before them.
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

// The merchant's offers open one trade box, in the offer's mode; an offer
// while it is open changes nothing.
TEST(GamePacketBoxesTest, MerchantOffersOpenOneTradeBoxInTheirMode) {
  testing_support::InstantClock clock;
  InstallGamePacketBoxes();
  PacketBoxes& boxes = ThePacketBoxes();
  boxes.OpenTradeOffer(game_packets::MerchantOffer{100, {{101, 0, 40, 1, "Rope"}}});
  auto* buy = static_cast<TradeBox*>(FindUnlocked(BoxIdTrade));
  ASSERT_NE(buy, nullptr);
  EXPECT_EQ(buy->GetMode(), TradeBox::kBuy);
  EXPECT_EQ(buy->Money(), 100);
  boxes.OpenTradeOffer(game_packets::PurchaseOffer{7, {{0x00012345, 0, 20, "Lamp"}}});
  boxes.OpenTradeOffer(game_packets::MerchantOffer{9, {}});
  // Neither offer may touch the open box, whether its mode differs or is the same. The second
  // merchant offer brings 9 and no rows, so a box that still shows 100 and one row wasn't
  // refilled.
  EXPECT_EQ(BoxManager::OpenBoxes(), std::vector<GameBox*>{buy});
  EXPECT_EQ(buy->List().RowCount(), 1u);
  EXPECT_EQ(buy->Money(), 100);

  // Only once the box is gone can an offer open the other mode. The buy pointer must not be used
  // after this.
  BoxManager::RemoveBox(buy, 1);
  boxes.OpenTradeOffer(game_packets::PurchaseOffer{7, {{0x00012345, 0, 20, "Lamp"}}});
  auto* sell = static_cast<TradeBox*>(FindUnlocked(BoxIdTrade));
  ASSERT_NE(sell, nullptr);
  EXPECT_EQ(sell->GetMode(), TradeBox::kSell);
  ASSERT_EQ(sell->List().RowCount(), 1u);
  EXPECT_EQ(reinterpret_cast<const TradeRow*>(sell->List().GetItemData(0, 0))->itemId, 0x00012345u);

  for (GameBox* box : BoxManager::OpenBoxes()) BoxManager::RemoveBox(box, 1);
  SetPacketBoxes(nullptr);
}

// A 39 from the server, dispatched as the packet thread does: an open use box
// reads it, a box of any mode shows again, and none opens without one.
TEST_F(GameBoxesSeam, ASkillListFillsAnOpenUseBoxAndShowsABoxOfAnyMode) {
  testing_support::InstantClock clock;  // an opening's sound waits on the clock
  // The installed seam is the fixture's own member, so it has to be taken out again before the
  // fixture is destroyed.
  SetPacketBoxes(&boxes_);
  const game_packets::SkillList list{{{1, 0, 12, "Swimming"}, {2, 1, 20, "First Aid"}}};
  struct Case {
    const char* name;
    int32_t mode;  // 0: no box open
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"use", SkillBox::kUse, {"Swimming", "First Aid"}},
      {"train", SkillBox::kTrain, {"Climb"}},
      {"learn", SkillBox::kLearn, {"Herbalism"}},
      {"none", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The use box is opened without rows, so the names it shows later can only come from the
    // packet. The other two get their rows from offers and must keep them.
    if (c.mode == SkillBox::kUse) BoxManager::OpenBox(new SkillBox(SkillBox::kUse));
    if (c.mode == SkillBox::kTrain)
      SkillBox::OpenOffer(game_packets::TrainerSkills{2, {{0, 7, 5, 6, 10, "Climb"}}});
    if (c.mode == SkillBox::kLearn)
      SkillBox::OpenOffer(game_packets::SkillsToLearn{1, {{0, 5, 50, "Herbalism"}}});
    // The box is hidden first, so that finding it visible afterwards proves the packet showed it.
    if (auto* open = static_cast<SkillBox*>(FindUnlocked(BoxIdSkill))) open->Hide();

    MVNPacket packet = BuildPacket(list);
    HandlePacket(packet);
    auto* box = static_cast<SkillBox*>(FindUnlocked(BoxIdSkill));
    if (c.mode == 0) {
      EXPECT_EQ(box, nullptr);
      continue;
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetMode(), c.mode);
    EXPECT_FALSE(box->IsHidden());
    std::vector<std::string> rows;
    for (uint32_t r = 0; r < box->List().RowCount(); ++r)
      rows.push_back(box->List().GetItem(r, 0)->text);
    EXPECT_EQ(rows, c.rows);
    // Each case must start without a box; the last one, which expects none to open, relies on this
    // removal.
    BoxManager::RemoveBox(box, 1);
  }
  SetPacketBoxes(nullptr);
}

// The entry handler's welcome page: a text page box of the texts, wrapped.
TEST(GamePacketBoxesTest, TheWelcomePageOpensAsAWrappedTextPage) {
  testing_support::InstantClock clock;
  InstallGamePacketBoxes();
  TextFont font([] {
    platform::FontDescription d;
    d.faceName = "Vellanque";
    d.height = 22;
    return d;
  }());
  font.Create();
  PageTextFont = &font;

  // The expected lines fit the texts joined with a space after each, "Welcome <> <> Traveller ",
  // and broken at each "<>". That gives "Welcome ", a line between the two marks, and " Traveller
  // ", so the outer spaces belong to the result.
  ThePacketBoxes().OpenWelcomePage({"Welcome", "<>", "<>", "Traveller"});
  auto* page = static_cast<TextPageBox*>(FindUnlocked(BoxIdTextPage));
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->Lines().GetLineCount(), 3);
  EXPECT_STREQ(page->Lines().GetLine(0), "Welcome ");
  EXPECT_STREQ(page->Lines().GetLine(2), " Traveller ");
  EXPECT_EQ(BoxManager::GetActive(), page);

  for (GameBox* box : BoxManager::OpenBoxes()) BoxManager::RemoveBox(box, 1);
  // The font is a local of this test, so the global pointer to it is cleared before it goes, and
  // after the page that was opened with it is removed.
  PageTextFont = nullptr;
  SetPacketBoxes(nullptr);
}

}  // namespace
