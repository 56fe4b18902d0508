#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "boxes/BackpackBox.h"
#include "boxes/HeldBox.h"
#include "boxes/LargeStatBox.h"
#include "core/CAutoLock.h"
#include "core/ScopedLock.h"
#include "tests/boxes/ItemBoxesFixture.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "ui/DragRecord.h"
#include "ui/widgets/RootBoxUI.h"

namespace {

using namespace testing_support;

// Box-relative places of the sheet's buttons.
constexpr BoxPoint kMore{208, 71};
constexpr BoxPoint kLess{228, 71};
constexpr BoxPoint kCommit{232, 39};

class LargeStatBoxTest : public ItemBoxesTest {
 protected:
  // The sheet as a statistics packet leaves it: open and filled.
  static LargeStatBox* OpenFilled() {
    HeldBox held = HeldBox::FindOrOpen(BoxIdLargeStat, &LargeStatBox::Build);
    auto* box = dynamic_cast<LargeStatBox*>(held.Get());
    if (box) box->FillStats();
    return box;
  }
  static bool SheetOpen() { return BoxManager::IsBoxOpen(BoxIdLargeStat) != 0; }
  static BoxPoint Screen(GameBox& box, BoxPoint p) {
    return {box.GetLayout()->left + p.x, box.GetLayout()->top + p.y};
  }
  static void Event(GameBox& box, BoxPoint p, uint32_t type = BoxEventLeftClick) {
    const BoxPoint at = Screen(box, p);
    Send(type, at.x, at.y);
  }
  static void ClickTimes(GameBox& box, BoxPoint p, int n) {
    for (int i = 0; i < n; ++i) Event(box, p);
  }
  static void DoubleClick(GameBox& box, BoxPoint p) {
    Event(box, p);
    Event(box, p, BoxEventDoubleClick);
  }
  // Selects row `row` of the list (0: attribute 1) by a click on it.
  static void SelectRow(LargeStatBox& box, uint32_t row) {
    const int32_t pitch = static_cast<int32_t>(box.List().RowHeight()) + 2;
    Event(box, {40, LargeStatBox::kListRect.top + static_cast<int32_t>(row) * pitch + pitch / 2});
    ASSERT_EQ(box.List().SelectedIndex(), row);
  }
  static std::string Cell(LargeStatBox& box, uint32_t row, uint16_t column) {
    const ListItem* item = box.List().GetItem(row, column);
    return item ? item->text : "(none)";
  }
  // Moves an open box to a place of its own (the sheet and the bag overlap
  // where the box manager centres them).
  static void MoveTo(GameBox& box, int32_t left, int32_t top) {
    ScopedLock<GameBox> hold(box);
    BoxLayout* l = box.GetLayout();
    const int32_t w = l->right - l->left, h = l->bottom - l->top;
    *l = BoxLayout{l->id,      left,      top,         left + w,     top + h,
                   l->hitLeft, l->hitTop, l->hitRight, l->hitBottom, l->style};
  }
};

TEST_F(LargeStatBoxTest, FillStatsShowsTheRowsOfThePlayer) {
  ThePlayer.experience = 4294967301;
  LargeStatBox* box = OpenFilled();
  ASSERT_NE(box, nullptr);
  const struct {
    const char* label;
    uintptr_t attribute;
    const char* value;
  } rows[] = {{"Strength", 1, "10"},     {"Dexterity", 2, "12 (15)"},
              {"Constitution", 3, "12"}, {"Wisdom", 5, "14"},
              {"Charisma", 6, "15"},     {"Mana", 0, "40/60"},
              {"Armour", 0, "7"},        {"Hit points", 0, "80/100"},
              {"Level", 0, "2"},         {"Experience", 0, "4294967301"}};
  ASSERT_EQ(box->List().RowCount(), std::size(rows));
  for (uint32_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].label);
    EXPECT_EQ(Cell(*box, i, 0), rows[i].label);
    EXPECT_EQ(box->List().GetItemData(static_cast<int32_t>(i), 0), rows[i].attribute);
    EXPECT_EQ(Cell(*box, i, 1), rows[i].value);
    for (uint16_t column : {0, 1}) {
      EXPECT_EQ(box->List().GetItem(i, column)->colour, 0xB3DCB3u);
      EXPECT_EQ(box->List().GetItem(i, column)->selectedColour, 0xFFFFFFu);
    }
  }
  for (size_t k = 1; k <= 7; ++k) EXPECT_EQ(box->ChosenValue(k), box->BaseValue(k));
  EXPECT_EQ(box->BaseValue(2), 12u);
  EXPECT_EQ(box->BaseValue(7), 16u);
}

// The points word is signed: 0xFFFF is -1, none to spend.
TEST_F(LargeStatBoxTest, ThePointsShowTheButtonsTheLabelAndTheHighlight) {
  const struct {
    int32_t word;
    bool shown;
    const char* label;
  } cases[] = {{3, true, "Points: 3"}, {0, false, ""}, {0xFFFF, true, "Points: -1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    ThePlayer.trainingPoints = c.word;
    LargeStatBox* box = OpenFilled();
    EXPECT_EQ(box->MoreButton().IsHidden() == 0, c.shown);
    EXPECT_EQ(box->LessButton().IsHidden() == 0, c.shown);
    EXPECT_EQ(box->PointsCaption(), c.label);
    EXPECT_EQ(box->List().HasOption(ListControl::kOptionHighlight) != 0, c.shown);
    EXPECT_EQ(box->List().HasOption(ListControl::kOptionScrollBar), 0);
    BoxManager::RemoveBox(box, 1);
  }
}

TEST_F(LargeStatBoxTest, PlusAndMinusSpendThePointsOnTheSelectedAttribute) {
  LargeStatBox* box = OpenFilled();
  SelectRow(*box, 1);
  const struct {
    BoxPoint button;
    const char* cell;
    int32_t points;
  } steps[] = {{kMore, "13", 2}, {kMore, "14", 1}, {kMore, "15", 0}, {kMore, "15", 0},
               {kLess, "14", 1}, {kLess, "13", 2}, {kLess, "12", 3}, {kLess, "12", 3},
               {kMore, "13", 2}, {kMore, "14", 1}, {kMore, "15", 0}};
  for (const auto& s : steps) {
    Event(*box, s.button);
    EXPECT_EQ(Cell(*box, 1, 1), s.cell);
    EXPECT_EQ(box->Points(), s.points);
    EXPECT_EQ(box->PointsCaption(), "Points: " + std::to_string(s.points));
  }
  EXPECT_EQ(box->ChosenValue(2), 15u);
  // The held button's repeat changes nothing; nor does a row without an attribute.
  Event(*box, kLess, BoxEventDrag);
  Event(*box, kLess, BoxEventDrop);
  SelectRow(*box, 5);
  Event(*box, kLess);
  EXPECT_EQ(box->ChosenValue(2), 15u);
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{});
  Event(*box, kCommit);
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{Hex("003A 00 03 00 00 00 00 00")});
  EXPECT_FALSE(SheetOpen());
}

TEST_F(LargeStatBoxTest, TheCommitClosesTheSheetAndSendsOnlyWhatChanged) {
  const struct {
    const char* what;
    int32_t points;
    int pluses;   // on attribute 1
    bool refill;  // a statistics packet comes before the commit
    const char* sent;
  } cases[] = {
      {"nothing chosen", 3, 0, false, ""},
      {"a raise the next statistics replaced", 3, 1, true, ""},
      {"no points: 0xFFFF", 0xFFFF, 2, false, ""},
      {"400 points: one attribute stops at 255", 400, 300, false, "003A FF 00 00 00 00 00 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ThePlayer.trainingPoints = c.points;
    LargeStatBox* box = OpenFilled();
    ClickTimes(*box, kMore, c.pluses);
    if (c.refill) {
      HeldBox held = HeldBox::Find(BoxIdLargeStat);
      box->FillStats();
    }
    Event(*box, kCommit);
    const std::string sent = c.sent;
    EXPECT_EQ(TakeSent(), sent.empty() ? std::vector<Bytes>{} : std::vector<Bytes>{Hex(sent)});
    EXPECT_FALSE(SheetOpen());
  }
}

TEST_F(LargeStatBoxTest, ADoubleClickStrictlyInsideAWornSlotTakesItsItemOff) {
  const struct {
    const char* what;
    BoxPoint at;
    int slot;  // the slot worn before, -1: none
    const char* sent;
  } cases[] = {
      {"inside slot 0", {283, 91}, 0, "0016 00"},  {"inside slot 11", {413, 227}, 11, "0016 0B"},
      {"on slot 0's left edge", {269, 90}, 0, ""}, {"between slots 11 and 12", {410, 234}, 11, ""},
      {"on an empty slot", {283, 139}, -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LargeStatBox* box = OpenFilled();
    BagItem* worn = c.slot >= 0 ? Wear(static_cast<uint8_t>(c.slot), kHelmet) : nullptr;
    DoubleClick(*box, c.at);
    const std::string sent = c.sent;
    EXPECT_EQ(TakeSent(), sent.empty() ? std::vector<Bytes>{} : std::vector<Bytes>{Hex(sent)});
    if (worn) {
      const bool takenOff = !sent.empty();
      EXPECT_EQ(ThePlayer.equipment[c.slot].get() == nullptr, takenOff);
      EXPECT_EQ(Carried(), takenOff ? std::vector<BagItem*>{worn} : std::vector<BagItem*>{});
    }
    BoxManager::RemoveBox(box, 1);
    testing_support::ResetPlayerForTest();
  }
}

TEST_F(LargeStatBoxTest, ATakenOffItemIsNoLongerDrawnInItsSlot) {
  LargeStatBox* box = OpenFilled();
  const auto slotPixels = [&] {
    ClearBack();
    BoxManager::DrawAll();
    const std::vector<uint8_t> px = BackSurface->CopyPixels();
    const BoxPoint origin = Screen(*box, {269, 76});
    std::vector<uint8_t> out;
    for (int y = origin.y; y < origin.y + 30; ++y)
      for (int x = origin.x; x < origin.x + 29; ++x) out.push_back(px[size_t(y) * 640 + x]);
    return out;
  };
  const std::vector<uint8_t> empty = slotPixels();
  Wear(0, kHelmet);
  EXPECT_NE(slotPixels(), empty);
  DoubleClick(*box, {283, 91});
  EXPECT_EQ(slotPixels(), empty);
}

// The backpack and the sheet side by side: an item dragged out of the bag
// and dropped on the sheet.
class StatBoxDropTest : public LargeStatBoxTest {
 protected:
  StatBoxDropTest() {
    Carry(kRope, 10, 10);
    Carry(kRing, 100, 60);
    BackpackBox::OpenBackpack();
    backpack_ = static_cast<BackpackBox*>(BoxManager::OpenBoxes().front());
    MoveTo(*backpack_, 300, 30);
    sheet_ = OpenFilled();
    MoveTo(*sheet_, 0, 95);
    TakeSent();
  }
  // Picks the ring up out of the bag and drops it at a place of the sheet.
  void DragRingTo(BoxPoint onSheet) {
    Event(*backpack_, {BackpackBox::kItemArea.left + 103, BackpackBox::kItemArea.top + 63},
          BoxEventDrag);
    Event(*sheet_, onSheet, BoxEventDrop);
  }
  std::vector<BagItem*> InBag() { return backpack_->ItemArea().Items(); }

  BackpackBox* backpack_ = nullptr;
  LargeStatBox* sheet_ = nullptr;
};

TEST_F(StatBoxDropTest, AnItemDroppedOnTheWornAreaIsPutOnByItsId) {
  DragRingTo({300, 100});
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{Hex("0015 00100003")});
  // The server's answer puts it back into the bag or into its slot.
  EXPECT_EQ(InBag().size(), 1u);
}

TEST_F(StatBoxDropTest, AnItemDroppedElsewhereOnTheSheetShowsInTheBagAgain) {
  for (BoxPoint at : {BoxPoint{100, 100}, kMore, BoxPoint{30, 260}}) {
    SCOPED_TRACE(at.x);
    DragRingTo(at);
    EXPECT_EQ(TakeSent(), std::vector<Bytes>{});
    EXPECT_EQ(InBag().size(), 2u);
  }
}

// The server's backpack list may come while the ring is on the cursor and
// free it, also after the manager found it still carried (with no bag open
// the list's refresh waits for no box): the drop reads only the id the drag
// took.
TEST_F(LargeStatBoxTest, ABackpackRefreshRacingTheDropReadsNoFreedItem) {
  LargeStatBox* sheet = OpenFilled();
  Carry(kRing);
  std::atomic<bool> done{false};
  std::thread refresh([&] {
    while (!done.load()) {
      {
        ScopedLock<ItemList> items(ThePlayer.inventory);
        ThePlayer.inventory.First();
        while (ThePlayer.inventory.Current()) ThePlayer.inventory.DeleteCurrent();
        Carry(kRing);
      }
      std::this_thread::yield();
    }
  });
  for (int round = 0; round < 1000; ++round) {
    // As an item area picks it up: the item read under its list's lock, the
    // drag begun after it, since the manager lock comes first.
    DragRecord drag;
    drag.kind = DragKindItem;
    SpriteHandle* sprite = nullptr;
    {
      ScopedLock<ItemList> items(ThePlayer.inventory);
      ThePlayer.inventory.First();
      ASSERT_TRUE(ThePlayer.inventory.Next());
      BagItem* item = ThePlayer.inventory.Current();
      drag.data = item;
      drag.itemId = item->itemId;
      sprite = item->lpSprite;
    }
    BoxManager::BeginDrag(sprite, drag);
    Event(*sheet, {300, 100}, BoxEventDrop);
  }
  done.store(true);
  refresh.join();
  for (const Bytes& sent : TakeSent()) EXPECT_EQ(sent, Hex("0015 00100003"));
}

// The sheet draws under the drawing thread's manager and list locks; a
// thread that holds the UI lock meanwhile looks for it.
TEST_F(LargeStatBoxTest, DrawingTakesNoUiLockUnderTheManagersLocks) {
  OpenFilled();
  Wear(3, kHelmet);
  std::atomic<bool> drawn{false};
  std::thread drawing([&] {
    for (int round = 0; round < 10000; ++round) BoxManager::DrawAll();
    drawn.store(true);
  });
  CLock& ui = RootBoxUI::GetInstance()->GetUILock();
  // As long as the drawing goes on, and 10,000 rounds at least.
  for (int round = 0; round < 10000 || !drawn.load(); ++round) {
    CAutoLock hold(ui);
    EXPECT_TRUE(HeldBox::Find(BoxIdLargeStat));
  }
  drawing.join();
}

// Drawn in the demo palette as the active box, with points to spend and two
// worn items in their slots.
using LargeStatBoxPictureTest = LargeStatBoxTest;

TEST_F(LargeStatBoxPictureTest, TheSheetWithPointsAndTwoWornItems) {
  ThePlayer.experience = 1250;
  Wear(3, kHelmet);
  Wear(11, kRing);
  LargeStatBox* box = OpenFilled();
  SelectRow(*box, 1);
  Event(*box, kMore);
  EXPECT_TRUE(DrawnAs("stat_sheet.png"));
}

}  // namespace
