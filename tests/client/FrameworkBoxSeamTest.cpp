// The game's boxes as the packet handlers and the Ctrl keys reach them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boxes/BackpackBox.h"
#include "boxes/LargeStatBox.h"
#include "boxes/PlayerListBox.h"
#include "client/cases/GamePacketBoxes.h"
#include "client/loop/GameHotkeys.h"
#include "tests/boxes/ItemBoxesFixture.h"
#include "ui/BoxIds.h"
#include "ui/BoxLockOrder.h"
#include "ui/BoxManager.h"

namespace {

using namespace testing_support;

// Repeats the box calls of two packets in small helpers, makes the money, player list and Ctrl key
// calls directly, and then looks at what is open and what was sent. The packet calls go through
// ThePacketBoxes(), which is installed before each test and cleared after it. Find looks up an
// open box by its type, so a test can check its contents or that it is absent. Calling twice in a
// row shows that an open box is used again.
class FrameworkBoxSeam : public ItemBoxesTest {
 protected:
  FrameworkBoxSeam() { InstallGamePacketBoxes(); }
  ~FrameworkBoxSeam() override { SetPacketBoxes(nullptr); }

  // Gives the first open box whose dynamic type is Box or derives from it, or null when none
  // matches.
  template <class Box>
  static Box* Find() {
    for (GameBox* box : BoxManager::OpenBoxes())
      if (auto* found = dynamic_cast<Box*>(box)) return found;
    return nullptr;
  }
  // What the backpack packet (18) asks of the boxes once the list is merged.
  static void BackpackPacket(bool open) {
    PacketBoxes& boxes = ThePacketBoxes();
    bool found = boxes.FindBox(BoxIdBackpack);
    if (open && !found) {
      boxes.OpenNewBox(BoxIdBackpack, 0);
      found = true;
    }
    // A bag opened just above is filled too, while a packet that finds no bag and does not ask for
    // one touches nothing.
    if (found) {
      boxes.FillBox(BoxIdBackpack);
      boxes.UnlockBox(BoxIdBackpack);
    }
  }
  // What the statistics packet (43) asks once the player's values are stored.
  static void StatisticsPacket() {
    PacketBoxes& boxes = ThePacketBoxes();
    if (!boxes.FindBox(BoxIdLargeStat)) boxes.OpenNewBox(BoxIdLargeStat, 0);
    boxes.FillBox(BoxIdLargeStat);
    boxes.UnlockBox(BoxIdLargeStat);
  }
};

TEST_F(FrameworkBoxSeam, TheBackpackPacketOpensTheBagOnlyWhenItSaysSo) {
  Carry(kRope);
  BackpackPacket(false);
  EXPECT_EQ(Find<BackpackBox>(), nullptr);
  BackpackPacket(true);
  BackpackBox* bag = Find<BackpackBox>();
  ASSERT_NE(bag, nullptr);
  EXPECT_EQ(bag->ItemArea().Items(), Carried());
  Carry(kPotion);
  BackpackPacket(false);
  BackpackPacket(true);
  // The same pointer alone in the list shows that neither later packet opened a second bag; the
  // potion got in by refilling the first.
  EXPECT_EQ(BoxManager::OpenBoxes(), std::vector<GameBox*>{bag});
  EXPECT_EQ(bag->ItemArea().Items(), Carried());
  EXPECT_EQ(box_lock_order::LooseBoxLocks(), 0);
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{});
}

TEST_F(FrameworkBoxSeam, TheStatisticsPacketOpensAndRefillsTheSheet) {
  StatisticsPacket();
  LargeStatBox* sheet = Find<LargeStatBox>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->List().GetItem(1, 1)->text, "12 (15)");
  // With the current value equal to the 12 in front, the bracketed 15 goes and the cell reads just
  // "12".
  ThePlayer.CurrentAttribute(2) = 12;
  StatisticsPacket();
  EXPECT_EQ(BoxManager::OpenBoxes(), std::vector<GameBox*>{sheet});
  EXPECT_EQ(sheet->List().GetItem(1, 1)->text, "12");
  EXPECT_EQ(box_lock_order::LooseBoxLocks(), 0);
}

TEST_F(FrameworkBoxSeam, TheMoneyPacketChangesTheCaptionOfAnOpenBagOnly) {
  ThePlayer.money = 150;
  ThePacketBoxes().UpdateBoxTitle(BoxIdBackpack);
  EXPECT_EQ(Find<BackpackBox>(), nullptr);
  OpenBackpack(0);
  BackpackBox* bag = Find<BackpackBox>();
  EXPECT_EQ(bag->Caption(), "Gold: 150");
  ThePlayer.money = 120;
  ThePacketBoxes().UpdateBoxTitle(BoxIdBackpack);
  EXPECT_EQ(bag->Caption(), "Gold: 120");
}

TEST_F(FrameworkBoxSeam, ThePlayerListPacketShowsTheList) {
  ThePacketBoxes().ShowPlayerList({{{"Ann", "The Surface"}}});
  PlayerListBox* list = Find<PlayerListBox>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->CountCaption(), "1");
  EXPECT_EQ(box_lock_order::LooseBoxLocks(), 0);
}

TEST_F(FrameworkBoxSeam, TheCtrlKeysOpenOrAskForTheirBoxes) {
  const struct {
    void (*key)(uintptr_t);
    BoxId opens;  // 0: none
    // The packets one press sends, in hex and in sending order.
    std::vector<const char*> sent;
  } cases[] = {
      {&OpenStatBox, BoxIdLargeStat, {"002B", "0013"}},
      {&OpenBackpack, BoxIdBackpack, {"0012 0000"}},
      {&RequestPlayerList, BoxId(0), {"0033"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent.front());
    // The second press must send the same requests again, yet leave at most one box open.
    for (int press = 0; press < 2; ++press) {
      c.key(0);
      std::vector<Bytes> expected;
      for (const char* bytes : c.sent) expected.push_back(Hex(bytes));
      EXPECT_EQ(TakeSent(), expected);
    }
    const std::vector<GameBox*> open = BoxManager::OpenBoxes();
    EXPECT_EQ(open.size(), c.opens ? 1u : 0u);
    if (!open.empty()) {
      EXPECT_EQ(open.front()->GetLayout()->id, c.opens);
    }
    for (GameBox* box : open) BoxManager::RemoveBox(box, 1);
    // Drops whatever the closing sent, so that the next key's packets are compared alone.
    TakeSent();
  }
}

}  // namespace
