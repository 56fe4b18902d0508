/*
 * Exercises one box class in its three modes: train and learn, which OpenOffer opens from a
 * trainer's record, and use, which OpenUseBox opens empty while asking for the list that
 * RefreshOpenBox later delivers. Simulated clicks pick rows and signs, and the results are read
 * from cells, captions, the player's skill list and the bytes sent. The tests share the global
 * player, target and BoxManager, which the fixture's constructor sets up. Several tests add a
 * second thread to check that readers see whole lists and that no lock stays held after a failed
 * decode.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "boxes/SkillBox.h"
#include "core/ScopedLock.h"
#include "net/BoxListPackets.h"
#include "net/GamePackets.h"
#include "net/MVNPacketException.h"
#include "net/PacketCodec.h"
#include "tests/boxes/GameBoxesFixture.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "world/GameViewState.h"
#include "world/HitGrid.h"
#include "world/Player.h"
#include "world/SkillRecord.h"

namespace {

using namespace testing_support;
using game_packets::LearnableSkill;
using game_packets::SkillEntry;
using game_packets::SkillList;
using game_packets::SkillsToLearn;
using game_packets::TrainerSkill;
using game_packets::TrainerSkills;

// 2 points; "Climb" (7) at 5 of at most 6, 10 gold a point.
const char* const kClimb = "0028 0002 0001 00 0007 0005 0006 0000000A 0005 436C696D62";
// "Herbalism" (5) for 50, flagged -1, and "Lockpicking" (6) for 80.
const char* const kHerbalism =
    "0037 0000 0002"
    "FF 0005 00000032 0009 48657262616C69736D"
    "00 0006 00000050 000B 4C6F636B7069636B696E67";

// The box's parts, relative to the box at (160, 120).
constexpr BoxPoint kAction{332, 73};
constexpr BoxPoint kClose{332, 116};
constexpr BoxPoint kLower{332, 188};
// The three column positions are x values only; Row works out the y from the row number.
constexpr int32_t kPlusX = 212;
constexpr int32_t kMinusX = 240;
constexpr int32_t kNameX = 100;

template <class Record>
Record Decode(const char* hex) {
  MVNPacket packet = PacketOf(Hex(hex));
  return ReadPacket<Record>(packet);
}

// The trainer 0x00010002 selected at (100, 200), 100 gold, the player
// 0x1234 at (100, 200) with an empty skill list.
class SkillBoxTest : public GameBoxesTest {
 protected:
  SkillBoxTest() {
    // These values come back in the expected packets: 0064 00C8 is the target's (100, 200) and
    // 00010002 its id.
    CurrentTarget.Select(0x00010002, 100, 200, 0);
    ThePlayer.money = 100;
    ThePlayer.id = 0x1234;
    ThePlayer.x = 100;
    ThePlayer.y = 200;
    instant_.Set(10000);
    Round(false, 0, 0);
  }

  // The open skill box, or null.
  static SkillBox* Open() {
    // The box is known by its layout id, not its type, so the cast holds only while that id
    // belongs to SkillBox alone.
    for (GameBox* box : BoxManager::OpenBoxes())
      if (box->GetLayout()->id == BoxIdSkill) return static_cast<SkillBox*>(box);
    return nullptr;
  }
  static size_t OpenCount() {
    size_t n = 0;
    for (GameBox* box : BoxManager::OpenBoxes()) n += box->GetLayout()->id == BoxIdSkill;
    return n;
  }
  static void Click(BoxPoint p, uint32_t type = BoxEventLeftClick) {
    Send(type, SkillBox::kLeft + p.x, SkillBox::kTop + p.y);
  }
  // A point of a visible row, in the column at x.
  static BoxPoint Row(SkillBox& box, uint32_t row, int32_t x = kNameX) {
    // Aims at the middle of the row, counting 2 pixels of gap into the pitch. A row height of 14
    // gives a pitch of 16, so row 1 is hit at y = 32 + 16 + 8 = 56.
    const int32_t pitch = static_cast<int32_t>(box.List().RowHeight()) + 2;
    return {x, 32 + static_cast<int32_t>(row) * pitch + pitch / 2};
  }
  static std::string Cell(SkillBox& box, uint32_t row, uint16_t column) {
    const ListItem* item = box.List().GetItem(row, column);
    // A cell that does not exist reads "(none)", which keeps it apart from a cell with empty text.
    return item ? item->text : "(none)";
  }
  static std::vector<std::string> SkillNames() {
    std::vector<std::string> names;
    // The cursor is part of the list itself, so the lock must span the whole walk. First puts it
    // before the first record, and Next has to succeed before Current is read.
    ScopedLock<CursorList<SkillRecord>> guard(ThePlayer.skills);
    ThePlayer.skills.First();
    while (ThePlayer.skills.Next()) names.push_back(ThePlayer.skills.Current()->name);
    return names;
  }
  // The four use kinds, one skill each.
  static SkillList FourKinds() {
    // The fields are id, use kind, value and name. Kind 0 does nothing when used, 1 acts at once,
    // 2 waits for a click on a tile and 3 for a click on a unit.
    return {{{1, 0, 12, "Swimming"},
             {2, 1, 20, "First Aid"},
             {3, 2, 5, "Tracking"},
             {4, 3, 8, "Taming"}}};
  }
};

TEST_F(SkillBoxTest, TrainingSpendsThePointsUpToTheMaximumAndBackToTheValue) {
  SkillBox::OpenOffer(Decode<TrainerSkills>(kClimb));
  SkillBox* box = Open();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetMode(), SkillBox::kTrain);
  EXPECT_EQ(box->PointsCaption(), "2");
  EXPECT_EQ(box->CostCaption(), "0");
  // The column to click, then what the row and the box must hold after that click.
  struct Step {
    int32_t x;
    uint32_t chosen;
    uint16_t points;
    uint32_t total;
  };
  // The skill starts at 5 with 2 points left. The first plus gives 6, 1 point and a total of 10.
  // The second is stopped by the maximum alone, as a point and enough gold remain. Minus gives
  // point and gold back but never goes below 5, and a click on the name changes nothing.
  const Step steps[] = {{kPlusX, 6, 1, 10},
                        {kPlusX, 6, 1, 10},  // the maximum
                        {kMinusX, 5, 2, 0},
                        {kMinusX, 5, 2, 0},  // the value
                        {kNameX, 5, 2, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.x);
    Click(Row(*box, 0, s.x));
    // The list returns a row's data as a raw pointer; what the box stores there is a SkillRow.
    const auto* row = reinterpret_cast<const SkillRow*>(box->List().GetItemData(0, 0));
    EXPECT_EQ(row->chosen, s.chosen);
    EXPECT_EQ(box->Points(), s.points);
    EXPECT_EQ(box->TotalCost(), s.total);
    EXPECT_EQ(box->CostCaption(), std::to_string(s.total));
    EXPECT_EQ(box->PointsCaption(), std::to_string(s.points));
    EXPECT_EQ(Cell(*box, 0, 1), std::to_string(s.chosen));
  }
  // The gold: cost and total together must stay below it.
  ThePlayer.money = 10;
  // With nothing spent, 10 + 0 is not below 10 gold, so the click is refused. With 11 gold the
  // same click goes through.
  Click(Row(*box, 0, kPlusX));
  EXPECT_EQ(box->Points(), 2);
  ThePlayer.money = 11;
  Click(Row(*box, 0, kPlusX));
  EXPECT_EQ(box->Points(), 1);
}

TEST_F(SkillBoxTest, PlusComparesCostAndTotalWithTheGoldInSixtyFourBits) {
  // 32 bits would wrap 10 + 0xFFFFFFF6 to 0, below the gold.
  SkillBox::OpenOffer(
      TrainerSkills{5, {{0, 1, 3, 9, 10, "Cheap"}, {0, 2, 3, 9, 0xFFFFFFF6, "Dear"}}});
  SkillBox* box = Open();
  Click(Row(*box, 0, kPlusX));
  EXPECT_EQ(box->TotalCost(), 10u);
  // The true sum is 4294967296, far above the 100 gold of the fixture, so total and points stay as
  // they were.
  Click(Row(*box, 1, kPlusX));
  EXPECT_EQ(box->TotalCost(), 10u);
  EXPECT_EQ(box->Points(), 4);
  // Gold stored as -1 is 4294967295 gold.
  ThePlayer.money = -1;
  Click(Row(*box, 1, kPlusX));
  EXPECT_EQ(box->Points(), 4) << "10 + 4294967286 is not below 4294967295";
  // Giving the first point back brings the total to 0, and 4294967286 alone is below 4294967295,
  // so the dear skill can now be bought.
  Click(Row(*box, 0, kMinusX));
  Click(Row(*box, 1, kPlusX));
  EXPECT_EQ(box->TotalCost(), 0xFFFFFFF6u);
}

TEST_F(SkillBoxTest, AShortOfferFailsInTheCodecAndOpensNoBox) {
  for (const char* offer : {kClimb, kHerbalism}) {
    const Bytes whole = Hex(offer);
    // Tries each cut from no bytes at all to one byte short; the whole packet is left out because
    // it would decode.
    for (size_t n = 0; n < whole.size(); ++n) {
      SCOPED_TRACE(n);
      MVNPacket packet = PacketOf(Bytes(whole.begin(), whole.begin() + ptrdiff_t(n)));
      bool failed = false;
      try {
        // Comparing the pointers is enough, as the loop runs over the two constants themselves.
        if (offer == kClimb)
          SkillBox::OpenOffer(ReadPacket<TrainerSkills>(packet));
        else
          SkillBox::OpenOffer(ReadPacket<SkillsToLearn>(packet));
      } catch (const MVNPacketException&) {
        failed = true;
      }
      EXPECT_TRUE(failed);
      EXPECT_EQ(Open(), nullptr);
    }
  }
}

TEST_F(SkillBoxTest, RowCellsFollowTheModeTheValueAndTheFlag) {
  struct Case {
    const char* what;
    SkillBox::Mode mode;
    uint32_t value;
    int32_t flag;
    uint32_t nameColour, nameSelected;
    const char* value1;  // column 1's text; "(none)" without the cell
    uint32_t colour1, selected1;
    // A cell and its sign are checked apart: a train row of value 0 still has cells in columns 2
    // and 3, but no loaded sprite in them.
    bool signs;  // "+" and "-" in columns 2 and 3
    bool cells23;
  };
  // In all six cases flag 0 goes with the name colours 0x000096 and 0x0000FF, and a flag other
  // than 0 with 0 and 0xFFFFFF. The passive skill has value 12 and flag 0, so in use mode the
  // value does not decide the colour.
  const Case cases[] = {
      {"train", SkillBox::kTrain, 5, 5, 0, 0xFFFFFF, "5", 0xB3DCB3, 0xFFFFFF, true, true},
      {"train at 0", SkillBox::kTrain, 0, 0, 0x000096, 0x0000FF, "", 0x549C73, 0x78C578, false,
       true},
      {"learn flagged 0", SkillBox::kLearn, 0, 0, 0x000096, 0x0000FF, "(none)", 0, 0, false, false},
      {"learn flagged -1", SkillBox::kLearn, 0, -1, 0, 0xFFFFFF, "(none)", 0, 0, false, false},
      {"use passive", SkillBox::kUse, 12, 0, 0x000096, 0x0000FF, "12", 0x000096, 0x0000FF, false,
       false},
      {"use on a unit", SkillBox::kUse, 8, 3, 0, 0xFFFFFF, "8", 0, 0xFFFFFF, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The box is built directly and not handed to BoxManager, so rows can be added without a
    // packet and the box goes away with the loop body.
    SkillBox box(c.mode);
    box.AddRow("Skill", 9, c.value, 20, 10, c.flag, 0);
    const ListItem* name = box.List().GetItem(0, 0);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->colour, c.nameColour);
    EXPECT_EQ(name->selectedColour, c.nameSelected);
    EXPECT_EQ(Cell(box, 0, 1), c.value1);
    // The value's colours are compared only where the cell exists; Cell has already checked
    // whether it should.
    if (const ListItem* value = box.List().GetItem(0, 1)) {
      EXPECT_EQ(value->colour, c.colour1);
      EXPECT_EQ(value->selectedColour, c.selected1);
    }
    for (uint16_t column : {SkillBox::kPlusColumn, SkillBox::kMinusColumn}) {
      const ListItem* sign = box.List().GetItem(0, column);
      EXPECT_EQ(sign != nullptr, c.cells23) << column;
      if (sign) {
        EXPECT_EQ(sign->sprite != nullptr && sign->sprite->IsLoaded(), c.signs) << column;
      }
    }
    const auto* row = reinterpret_cast<const SkillRow*>(box.List().GetItemData(0, 0));
    EXPECT_EQ(row->skillId, 9);
    // A new row starts with its chosen value equal to the skill's value, which is why a fresh
    // offer counts as unchanged.
    EXPECT_EQ(row->chosen, c.value);
  }
}

TEST_F(SkillBoxTest, ARowOfValueZeroIgnoresPlusAndMinusAndLaterRowsKeepTheirSigns) {
  SkillBox::OpenOffer(TrainerSkills{3, {{0, 1, 0, 5, 10, "Unknown"}, {0, 2, 4, 9, 10, "Known"}}});
  SkillBox* box = Open();
  // Points and gold would both allow this click; only the value 0 stops it.
  Click(Row(*box, 0, kPlusX));
  EXPECT_EQ(box->Points(), 3);
  EXPECT_EQ(Cell(*box, 0, 1), "");
  Click(Row(*box, 1, kPlusX));
  EXPECT_EQ(box->Points(), 2);
  EXPECT_EQ(Cell(*box, 1, 1), "5");
  // The sign cells lead to their row's record too: the plus cell of row 1 gives skill 2, not the
  // skill of the row above.
  EXPECT_EQ(reinterpret_cast<SkillRow*>(box->List().GetItemData(1, SkillBox::kPlusColumn))->skillId,
            2);
}

TEST_F(SkillBoxTest, ARecordOfAnotherModeLeavesTheBoxEmpty) {
  for (SkillBox::Mode mode : {SkillBox::kTrain, SkillBox::kLearn, SkillBox::kUse}) {
    SCOPED_TRACE(mode);
    SkillBox box(mode);
    // This row must vanish as well: a record of another mode clears the list before adding
    // nothing.
    box.AddRow("Old", 1, 1, 1, 1, 1, 0);
    const TrainerSkills train{1, {{0, 2, 3, 4, 5, "Train"}}};
    const SkillsToLearn learn{1, {{1, 3, 5, "Learn"}}};
    const SkillList use{{{4, 1, 2, "Use"}}};
    if (mode != SkillBox::kTrain) box.ReadList(train);
    if (mode != SkillBox::kLearn) box.ReadList(learn);
    if (mode != SkillBox::kUse) box.ReadList(use);
    EXPECT_EQ(box.List().RowCount(), 0u);
  }
  // The train and learn boxes were both given a SkillList and must not have stored it in the
  // player.
  EXPECT_EQ(SkillNames(), std::vector<std::string>{});
}

TEST_F(SkillBoxTest, CommitSendsTheChangedRowsInListOrderAndClosesAlways) {
  const TrainerSkills offer{
      5, {{0, 7, 3, 9, 10, "Climb"}, {0, 8, 3, 9, 10, "Swim"}, {0, 9, 3, 9, 10, "Ride"}}};
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, int32_t>> clicks;  // row, column x
    std::vector<Bytes> sent;
  };
  // Clicks on row 2, row 0 and row 2 again still send skill 7 before skill 9. Each id is followed
  // by the points added, 1 and 2, not by the new values 4 and 5.
  const Case cases[] = {
      {"rows 1 and 3",
       {{2, kPlusX}, {0, kPlusX}, {2, kPlusX}},
       {Hex("0028 0064 00C8 00010002 0002 0007 0001 0009 0002")}},
      {"a change undone", {{1, kPlusX}, {1, kMinusX}}, {}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkillBox::OpenOffer(offer);
    SkillBox* box = Open();
    for (const auto& [row, x] : c.clicks) Click(Row(*box, row, x));
    // The button closes the box even when there is nothing to send, so the box pointer must not be
    // used after this click.
    Click(kAction);
    EXPECT_EQ(TakeSent(), c.sent);
    EXPECT_EQ(Open(), nullptr);
  }
  // Close, the lower button and Escape send nothing either.
  for (BoxPoint closer : {kClose, kLower, BoxPoint{-1, -1}}) {
    SkillBox::OpenOffer(offer);
    // A point is spent first, so the empty result shows that the change was dropped, not that
    // there was none.
    Click(Row(*Open(), 0, kPlusX));
    // The point (-1, -1) stands for the Escape key; the other two are places to click.
    if (closer.x < 0)
      Key(BoxManager::kEscapeKey);
    else
      Click(closer);
    EXPECT_EQ(TakeSent(), std::vector<Bytes>{});
    EXPECT_EQ(Open(), nullptr);
  }
}

TEST_F(SkillBoxTest, LearnShowsTheSelectedRowsCostAndLearnsIt) {
  SkillBox::OpenOffer(Decode<SkillsToLearn>(kHerbalism));
  SkillBox* box = Open();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetMode(), SkillBox::kLearn);
  // The first row is selected from the start, so its cost shows before any click.
  EXPECT_EQ(box->CostCaption(), "50");
  EXPECT_EQ(box->PointsCaption(), "0");
  Click(Row(*box, 1));
  EXPECT_EQ(box->CostCaption(), "80");
  Click(Row(*box, 0));
  EXPECT_EQ(box->CostCaption(), "50");
  Click(kAction);
  // The packet carries the target's position and id, then the id of the one selected skill, 0005.
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{Hex("0037 0064 00C8 00010002 0005")});
  EXPECT_EQ(Open(), nullptr);

  // With no rows there is no selection: the cost reads 0, and the button only closes the box.
  SkillBox::OpenOffer(SkillsToLearn{0, {}});
  EXPECT_EQ(Open()->CostCaption(), "0");
  Click(kAction);
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{});
  EXPECT_EQ(Open(), nullptr);
}

TEST_F(SkillBoxTest, UseActsByTheKindHidesTheBoxAndTheNextListShowsIt) {
  struct Case {
    uint32_t row;
    std::vector<Bytes> sentByUse;
    // Taken means that an armed pick used up the click, Click that nothing was waiting for it.
    MouseButtonState click;  // the next left click at the own figure
    std::vector<Bytes> sentByClick;
  };
  // Kind 1 sends at once with an empty target. Kind 2 sends the clicked tile, 0063 00C7 for (99,
  // 199), and kind 3 adds the unit's id, here the player's own 00001234.
  const Case cases[] = {
      {0, {}, MouseButtonState::Click, {}},
      {1, {Hex("002A 0002 0000 0000 00000000")}, MouseButtonState::Click, {}},
      {2, {}, MouseButtonState::Taken, {Hex("002A 0003 0063 00C7 00000000")}},
      {3, {}, MouseButtonState::Taken, {Hex("002A 0004 0063 00C7 00001234")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    SkillBox::OpenUseBox();
    EXPECT_EQ(TakeSent(), std::vector<Bytes>{Hex("0027")});
    SkillBox* box = Open();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetMode(), SkillBox::kUse);
    EXPECT_EQ(box->List().RowCount(), 0u) << "empty until the list comes";
    SkillBox::RefreshOpenBox(FourKinds());
    EXPECT_EQ(Cell(*box, 3, 0), "Taming");
    EXPECT_EQ(Cell(*box, 3, 1), "8");
    Click(Row(*box, c.row));
    Click(kAction);
    EXPECT_EQ(TakeSent(), c.sentByUse);
    EXPECT_TRUE(box->IsHidden());
    EXPECT_EQ(Open(), box) << "hidden, still open";
    EXPECT_EQ(ClickAt(300, 250, 1000), c.click);
    EXPECT_EQ(TakeSent(), c.sentByClick);
    SkillBox::RefreshOpenBox(FourKinds());
    EXPECT_FALSE(box->IsHidden());
    // Removing the box makes the next case start from a newly opened, empty one.
    BoxManager::RemoveBox(box, 1);
  }
  // The player's skill list outlives the use box: the last list is still there after the box was
  // removed.
  EXPECT_EQ(SkillNames(),
            (std::vector<std::string>{"Swimming", "First Aid", "Tracking", "Taming"}));
}

TEST_F(SkillBoxTest, CtrlKOpensOneUseBoxAndAsksForTheListEachTime) {
  SkillBox::OpenUseBox();
  SkillBox::OpenUseBox();
  EXPECT_EQ(OpenCount(), 1u);
  EXPECT_EQ(TakeSent(), (std::vector<Bytes>{Hex("0027"), Hex("0027")}));
  // A train box stays a train box; a 39 only shows it again.
  SkillBox::OpenOffer(Decode<TrainerSkills>(kClimb));
  // The open train box is kept as it is, instead of being replaced by a use box.
  SkillBox::OpenUseBox();
  Open()->Hide();
  SkillBox::RefreshOpenBox(FourKinds());
  EXPECT_EQ(Open()->GetMode(), SkillBox::kTrain);
  EXPECT_FALSE(Open()->IsHidden());
  // The single row is still the one from the offer, not the four of the list.
  EXPECT_EQ(Open()->List().RowCount(), 1u);
  EXPECT_EQ(SkillNames(), std::vector<std::string>{}) << "only a use box reads the list";
}

TEST_F(SkillBoxTest, OffersReplaceTheOpenBoxBesideADrawingThread) {
  SkillBox::OpenUseBox();
  SkillBox::OpenOffer(Decode<TrainerSkills>(kClimb));
  EXPECT_EQ(OpenCount(), 1u);
  EXPECT_EQ(Open()->GetMode(), SkillBox::kTrain);

  std::atomic<bool> done{false};
  // Frames one after another, the thread yielding between them as the frame
  // timer's wait does.
  std::thread drawing([&] {
    while (!done.load()) {
      BoxManager::DrawAll();
      std::this_thread::yield();
    }
  });
  const TrainerSkills train = Decode<TrainerSkills>(kClimb);
  const SkillsToLearn learn = Decode<SkillsToLearn>(kHerbalism);
  for (int i = 0; i < 200; ++i) {
    if (i % 2)
      SkillBox::OpenOffer(train);
    else
      SkillBox::OpenOffer(learn);
    SkillBox::RefreshOpenBox(FourKinds());
  }
  // The flag must be set before the join, as the drawing loop ends on nothing else.
  done = true;
  drawing.join();
  EXPECT_EQ(OpenCount(), 1u);
  // The last round is i = 199, which is odd and therefore opened the train offer.
  EXPECT_EQ(Open()->GetMode(), SkillBox::kTrain);
  // The fixture checks that no box lock was held into the manager.
}

TEST_F(SkillBoxTest, AReaderHoldingTheSkillListsLockSeesTheOldListOrTheNewOne) {
  const SkillList three{{{1, 0, 1, "A"}, {2, 0, 1, "A"}, {3, 0, 1, "A"}}};
  const SkillList five{
      {{1, 0, 1, "B"}, {2, 0, 1, "B"}, {3, 0, 1, "B"}, {4, 0, 1, "B"}, {5, 0, 1, "B"}}};
  SkillBox::OpenUseBox();
  // Filling the list before the writer starts means that no reader can meet an empty list.
  SkillBox::RefreshOpenBox(three);
  std::atomic<bool> done{false};
  std::thread packets([&] {
    for (int i = 0; i < 300; ++i) SkillBox::RefreshOpenBox(i % 2 ? three : five);
    done = true;
  });
  int reads = 0;
  // The second condition forces at least one read, even if the writer has finished before the loop
  // begins.
  while (!done.load() || reads == 0) {
    const std::vector<std::string> names = SkillNames();
    ASSERT_TRUE(names == std::vector<std::string>(3, "A") ||
                names == std::vector<std::string>(5, "B"))
        << names.size();
    ++reads;
  }
  packets.join();
  // The writer's last round, i = 299, is odd and stores the three records named "A".
  EXPECT_EQ(SkillNames(), std::vector<std::string>(3, "A"));
}

TEST_F(SkillBoxTest, AfterAShortSkillListAnotherThreadTakesTheListsLockAtOnce) {
  SkillBox::OpenUseBox();
  MVNPacket whole = BuildPacket(FourKinds());
  // The header is cut off because PacketOf takes only the bytes after it, starting with the packet
  // number.
  const Bytes bytes(whole.Data().begin() + MVNPacket::kHeaderSize, whole.Data().end());
  for (size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    MVNPacket packet = PacketOf(Bytes(bytes.begin(), bytes.begin() + ptrdiff_t(n)));
    try {
      SkillBox::RefreshOpenBox(ReadPacket<SkillList>(packet));
      ADD_FAILURE() << "read past the end";
    } catch (const MVNPacketException&) {
    }
    bool taken = false;
    // A lock that the failed decode left held would block this thread, and the join with it.
    std::thread other([&] {
      ThePlayer.skills.Lock();
      taken = true;
      ThePlayer.skills.Unlock();
    });
    other.join();
    EXPECT_TRUE(taken);
  }
  // None of the cut lists reached the open use box.
  EXPECT_EQ(Open()->List().RowCount(), 0u);
}

// The demo trainer's boxes in the demo palette, drawn as the active box.
using SkillBoxPictureTest = SkillBoxTest;

// The alias gives the picture tests a suite name of their own, by which a gtest filter can select
// them, on the same fixture.
TEST_F(SkillBoxPictureTest, TheTrainBoxWithAPointSpent) {
  SkillBox::OpenOffer(TrainerSkills{3,
                                    {{0, 1, 12, 17, 10, "Swimming"},
                                     {0, 2, 20, 25, 10, "First Aid"},
                                     {0, 3, 0, 5, 10, "Tracking"},
                                     {0, 4, 8, 13, 10, "Taming"}}});
  Click(Row(*Open(), 1, kPlusX));
  EXPECT_EQ(Open()->PointsCaption(), "2");
  EXPECT_TRUE(DrawnAs("skill_train.png"));
}

TEST_F(SkillBoxPictureTest, TheLearnBox) {
  SkillBox::OpenOffer(SkillsToLearn{3, {{1, 5, 50, "Herbalism"}, {0, 6, 80, "Lockpicking"}}});
  Click(Row(*Open(), 1));
  EXPECT_TRUE(DrawnAs("skill_learn.png"));
}

TEST_F(SkillBoxPictureTest, TheUseBox) {
  SkillBox::OpenUseBox();
  SkillBox::RefreshOpenBox(FourKinds());
  Click(Row(*Open(), 2));
  EXPECT_TRUE(DrawnAs("skill_use.png"));
}

}  // namespace
