/*
 * Opens the backpack box and checks its place, title, mouse area, picture and the messages it
 * sends. The tests give the player items and money, open the box and drive it with points relative
 * to its corner. Sent messages pile up until TakeSent collects them, so tests of a key or a click
 * first take away what opening has sent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boxes/BackpackBox.h"
#include "boxes/HeldBox.h"
#include "tests/boxes/ItemBoxesFixture.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"

namespace {

using namespace testing_support;

class BackpackBoxTest : public ItemBoxesTest {
 protected:
  // Ctrl+I, with what it sends taken.
  static BackpackBox* Open() {
    BackpackBox::OpenBackpack();
    // A second call finds the box that is already open; null means that none was opened.
    for (GameBox* box : BoxManager::OpenBoxes())
      if (auto* bag = dynamic_cast<BackpackBox*>(box)) return bag;
    return nullptr;
  }
  // Turns a point of the box into a screen point: with the box at 140, 30 the point 62, 60 is sent
  // as 202, 90.
  static int32_t At(BackpackBox& box, uint32_t type, int32_t x, int32_t y) {
    return Send(type, box.GetLayout()->left + x, box.GetLayout()->top + y);
  }
  static bool BagOpen() { return BoxManager::IsBoxOpen(BoxIdBackpack) != 0; }
};

TEST_F(BackpackBoxTest, CtrlITwiceBuildsOneBoxAndAsksTwice) {
  Carry(kRope);
  Carry(kPotion);
  BackpackBox* bag = Open();
  ASSERT_NE(bag, nullptr);
  EXPECT_EQ(bag->ItemArea().Items(), Carried());
  // Centred on the screen, as large as its picture.
  const BoxLayout& l = *bag->GetLayout();
  // 140 + 500 = 640 and 30 + 450 = 480, so the 360 by 420 box has equal margins on a 640 by 480
  // screen.
  EXPECT_EQ((std::vector<int32_t>{l.left, l.top, l.right, l.bottom}),
            (std::vector<int32_t>{140, 30, 500, 450}));
  EXPECT_EQ(bag->Caption(), "Gold: 100");

  // A box in front stays in front: the second press refreshes the items only.
  auto* other = new GameBox();
  other->SetPlacedLayout(7, 0, 0, 10, 10);
  BoxManager::OpenBox(other);
  Carry(kHelmet);
  EXPECT_EQ(Open(), bag);
  // The front box comes first in the list.
  EXPECT_EQ(BoxManager::OpenBoxes(), (std::vector<GameBox*>{other, bag}));
  EXPECT_EQ(bag->ItemArea().Items().size(), 3u);
  EXPECT_EQ(TakeSent(), (std::vector<Bytes>{Hex("0012 0000"), Hex("0012 0000")}));
}

TEST_F(BackpackBoxTest, EscapeClosesItAndTellsTheServerOnce) {
  Open();
  TakeSent();
  Key(BoxManager::kEscapeKey);
  EXPECT_FALSE(BagOpen());
  Key(BoxManager::kEscapeKey);
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{Hex("0053")});
}

TEST_F(BackpackBoxTest, ADoubleClickOnAnItemUsesIt) {
  Carry(kRope, 150, 120);
  Carry(kPotion, 20, 30);
  BackpackBox* bag = Open();
  TakeSent();
  // A point 5 right of and 8 below the corner of the potion at 20, 30. Another 60 to the right, x
  // = 85 is still left of the rope at 150.
  const int32_t x = BackpackBox::kItemArea.left + 25, y = BackpackBox::kItemArea.top + 38;
  At(*bag, BoxEventLeftClick, x, y);
  At(*bag, BoxEventDoubleClick, x, y);
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{Hex("0017 0000 0000 00100001")});
  // Beside every item: nothing.
  At(*bag, BoxEventLeftClick, x + 60, y);
  At(*bag, BoxEventDoubleClick, x + 60, y);
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{});
}

TEST_F(BackpackBoxTest, OnlyTheHitRectangleTakesTheMouse) {
  BackpackBox* bag = Open();
  // The left and top edges, 62 and 52, belong to the rectangle; the right edge, 292, does not.
  const struct {
    int32_t x, y;
    int32_t taken;
  } cases[] = {{61, 60, 0}, {62, 60, 1}, {291, 360, 1}, {292, 360, 0}, {100, 51, 0}, {100, 52, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    EXPECT_EQ(At(*bag, BoxEventLeftClick, c.x, c.y), c.taken);
  }
}

TEST_F(BackpackBoxTest, TheTitleFollowsTheMoneyOnlyWhileOpen) {
  ThePlayer.money = 250;
  BackpackBox::UpdateTitle();  // closed: nothing to change
  BackpackBox* bag = Open();
  EXPECT_EQ(bag->Caption(), "Gold: 250");
  // The largest int32_t, which the title has to show in full.
  ThePlayer.money = 2147483647;
  BackpackBox::UpdateTitle();
  EXPECT_EQ(bag->Caption(), "Gold: 2147483647");
}

TEST_F(BackpackBoxTest, TheBagWithThreeItems) {
  Carry(kRope, 20, 90);
  Carry(kPotion, 80, 40);
  Carry(kHelmet, 140, 100);
  Open();
  EXPECT_TRUE(DrawnAs("backpack.png"));
}

}  // namespace
