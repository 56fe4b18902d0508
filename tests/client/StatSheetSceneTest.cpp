// The statistics sheet, the backpack and the player list in the whole
// client, headless under the manual clock, in the world of the stand-in
// server's game in-process: Ctrl+S, a point spent and committed, Ctrl+I, the
// helmet dragged from the bag onto the sheet and taken off it again, the
// potion drunk from the bag, and Ctrl+L, each answered by the server.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "boxes/BackpackBox.h"
#include "boxes/LargeStatBox.h"
#include "boxes/PlayerListBox.h"
#include "core/ScopedLock.h"
#include "tests/client/BoxSceneFixture.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "world/Player.h"

namespace {

using testing_support::Hex;
using testing_support::LoginServer;

// The sheet's buttons, relative to it.
constexpr BoxPoint kMore{208, 71};
constexpr BoxPoint kCommit{232, 39};
// A point on the sheet's worn-item area clear of the bag, on the screen.
constexpr BoxPoint kWornAreaBesideTheBag{480, 200};
constexpr uint8_t kHead = 3;

class StatSheetScene : public testing_support::BoxSceneFixture {
 protected:
  struct Sheet {
    int32_t points = -1;
    uint32_t base1 = 0;
    std::string row1;  // the value shown for attribute 1
    int32_t rowPitch = 0;
  };
  // What the open sheet shows, or nothing.
  std::optional<Sheet> OpenSheet() {
    return Query([]() -> std::optional<Sheet> {
      auto* box = static_cast<LargeStatBox*>(BoxManager::FindBox(BoxIdLargeStat));
      if (!box) return std::nullopt;
      Sheet sheet{box->Points(), box->BaseValue(1), "",
                  static_cast<int32_t>(box->List().RowHeight()) + 2};
      if (const ListItem* cell = box->List().GetItem(0, 1)) sheet.row1 = cell->text;
      box->Unlock();
      return sheet;
    });
  }
  size_t ItemsInTheBag() {
    return Query([]() -> size_t {
      auto* bag = static_cast<BackpackBox*>(BoxManager::FindBox(BoxIdBackpack));
      if (!bag) return 0;
      const size_t n = bag->ItemArea().Items().size();
      bag->Unlock();
      return n;
    });
  }
  // A point of the bag (relative to it) where the item with the id shows in
  // front of the others.
  std::optional<BoxPoint> InTheBag(uint32_t itemId) {
    return Query([itemId] { return FrontPointOf(itemId); });
  }
  static std::optional<BoxPoint> FrontPointOf(uint32_t itemId) {
    auto* bag = static_cast<BackpackBox*>(BoxManager::FindBox(BoxIdBackpack));
    if (!bag) return std::nullopt;
    std::optional<BoxPoint> at;
    ItemBoxControl& items = bag->ItemArea();
    const PixelRect area = items.Area();
    for (BagItem* item : items.Items()) {
      if (item->itemId != itemId || !item->lpSprite) continue;
      for (int32_t y = 1; !at && y < item->lpSprite->GetHeight(); ++y)
        for (int32_t x = 1; !at && x < item->lpSprite->GetWidth(); ++x) {
          const BoxPoint p{area.left + item->x + x, area.top + item->y + y};
          if (items.GetItemAt(p) == item) at = p;
        }
    }
    bag->Unlock();
    return at;
  }
  uint32_t Worn(uint8_t position) {
    return Query([position]() -> uint32_t {
      ScopedLock<Player> guard(ThePlayer);
      const std::unique_ptr<BagItem>& item = ThePlayer.equipment[position];
      return item ? item->itemId : 0;
    });
  }
  bool Carried(uint32_t itemId) {
    return Query([itemId] {
      ScopedLock<ItemList> guard(ThePlayer.inventory);
      ThePlayer.inventory.First();
      while (ThePlayer.inventory.Next())
        if (ThePlayer.inventory.Current()->itemId == itemId) return true;
      return false;
    });
  }
  int32_t HitPoints() {
    return Query([] {
      ScopedLock<Player> guard(ThePlayer);
      return ThePlayer.hitPoints;
    });
  }
  // The open player list's rows, each the second text and the user, then
  // its count.
  std::vector<std::string> PlayerList() {
    return Query([] {
      std::vector<std::string> shown;
      auto* box = static_cast<PlayerListBox*>(BoxManager::FindBox(BoxIdPlayerList));
      if (!box) return shown;
      for (uint32_t row = 0; row < box->List().RowCount(); ++row)
        for (uint16_t column = 0; column < 2; ++column)
          if (const ListItem* cell = box->List().GetItem(row, column)) shown.push_back(cell->text);
      shown.push_back(box->CountCaption());
      box->Unlock();
      return shown;
    });
  }
  // The pixels of a slot of the sheet in a frame.
  std::vector<uint8_t> SlotPixels(uint8_t slot) {
    const std::optional<platform::PresentedFrame> frame = FrameAfter();
    std::vector<uint8_t> pixels;
    if (!frame) return pixels;
    for (const WornSlotRect& worn : WornSlotRects) {
      if (worn.slot != slot) continue;
      const std::optional<BoxPoint> from =
          OnBox(BoxIdLargeStat, {worn.rect.left + 1, worn.rect.top + 1});
      const std::optional<BoxPoint> to = OnBox(BoxIdLargeStat, {worn.rect.right, worn.rect.bottom});
      if (!from || !to) return pixels;
      for (int32_t y = from->y; y < to->y; ++y)
        for (int32_t x = from->x; x < to->x; ++x)
          pixels.push_back(frame->pixels[size_t(y) * frame->width + size_t(x)]);
    }
    return pixels;
  }
};

TEST_F(StatSheetScene, CtrlSCommitsARaiseAndTheSheetPutsTheHelmetOnAndTakesItOff) {
  TheGameFlow().WelcomePagePending = 0;  // it would cover the boxes
  EnterTheWorld();
  const std::optional<CharacterRecord> start = characters_.Find(LoginServer::kAccount);
  ASSERT_TRUE(start);
  uint32_t helmet = 0, potion = 0;
  for (const CarriedItem& item : start->backpack) {
    if (item.name == "Helmet") helmet = item.id;
    if (item.name == "Potion") potion = item.id;
  }
  ASSERT_NE(helmet, 0u);
  ASSERT_NE(potion, 0u);
  ASSERT_EQ(start->points, 3);

  // Ctrl+S: the sheet, filled by the server's answer.
  size_t mark = ReceivedCount();
  PressCtrl('S');
  ASSERT_TRUE(UntilReceived(43, mark));
  ASSERT_TRUE(UntilReceived(19, mark));
  const std::string base1 = std::to_string(start->attributes[0]);
  ASSERT_TRUE(Until([&] {
    const std::optional<Sheet> sheet = OpenSheet();
    return sheet && sheet->points == 3 && sheet->row1 == base1;
  }));

  // "+" on attribute 1 and the commit: 58, and the server's 43 shows the
  // point spent.
  const int32_t pitch = OpenSheet()->rowPitch;
  ClickOnBox(BoxIdLargeStat, {40, LargeStatBox::kListRect.top + pitch / 2});
  ClickOnBox(BoxIdLargeStat, kMore);
  EXPECT_EQ(OpenSheet()->row1, std::to_string(start->attributes[0] + 1));
  mark = ReceivedCount();
  ClickOnBox(BoxIdLargeStat, kCommit);
  ASSERT_TRUE(UntilReceived(58, mark));
  EXPECT_EQ(Received(58, mark), std::vector<Bytes>{Hex("00 3A 01 00 00 00 00 00 00")});
  ASSERT_TRUE(Until([&] {
    const std::optional<Sheet> sheet = OpenSheet();
    return sheet && sheet->base1 == start->attributes[0] + 1u && sheet->points == 2;
  }));
  const std::vector<uint8_t> emptyHead = SlotPixels(kHead);
  ASSERT_FALSE(emptyHead.empty());

  // Ctrl+I: the bag with the kit the server sends.
  mark = ReceivedCount();
  PressCtrl('I');
  ASSERT_TRUE(UntilReceived(18, mark));
  ASSERT_TRUE(Until([&] { return ItemsInTheBag() == start->backpack.size(); }));

  // The helmet dragged out of the bag onto the sheet's slots: 21, and the
  // server's 19 puts it on the head, where the sheet, now in front, draws it.
  const std::optional<BoxPoint> inTheBag = InTheBag(helmet);
  ASSERT_TRUE(inTheBag);
  mark = ReceivedCount();
  DragFromTo(*OnBox(BoxIdBackpack, *inTheBag), kWornAreaBesideTheBag);
  ASSERT_TRUE(UntilReceived(21, mark));
  EXPECT_EQ(Received(21, mark), std::vector<Bytes>{WithId("00 15", helmet)});
  ASSERT_TRUE(Until([&] { return Worn(kHead) == helmet; }));
  EXPECT_FALSE(Carried(helmet));
  EXPECT_EQ(OpenBoxIds().front(), BoxIdLargeStat);
  EXPECT_NE(SlotPixels(kHead), emptyHead);

  // A double click on it: 22, and the server's answer puts it back.
  mark = ReceivedCount();
  DoubleClickOnBox(BoxIdLargeStat, {283, 43});
  ASSERT_TRUE(UntilReceived(22, mark));
  EXPECT_EQ(Received(22, mark), std::vector<Bytes>{Hex("00 16 03")});
  EXPECT_EQ(Worn(kHead), 0u);
  ASSERT_TRUE(Until([&] { return Carried(helmet); }));
  MoveMouseTo(kWornAreaBesideTheBag);  // the cursor off the slot
  EXPECT_EQ(SlotPixels(kHead), emptyHead);

  // Escape closes the sheet in front; a double click on the potion in the
  // bag: 23, and the server's answer raises the hit points.
  PressEscape();
  ASSERT_TRUE(UntilBoxOpen(BoxIdLargeStat, false));
  ASSERT_EQ(OpenBoxIds(), std::vector<int32_t>{BoxIdBackpack});
  const int32_t hitPoints = HitPoints();
  ASSERT_LT(hitPoints, int32_t(start->maxHitPoints));
  const std::optional<BoxPoint> potionInTheBag = InTheBag(potion);
  ASSERT_TRUE(potionInTheBag);
  mark = ReceivedCount();
  DoubleClickOnBox(BoxIdBackpack, *potionInTheBag);
  ASSERT_TRUE(UntilReceived(23, mark));
  EXPECT_EQ(Received(23, mark), std::vector<Bytes>{WithId("00 17 00 00 00 00", potion)});
  ASSERT_TRUE(Until([&] { return HitPoints() > hitPoints; }));
  EXPECT_TRUE(Until([&] { return !Carried(potion); }));

  // Ctrl+L: 51, and the server's list shows the player's own character.
  mark = ReceivedCount();
  PressCtrl('L');
  ASSERT_TRUE(UntilReceived(51, mark));
  EXPECT_EQ(Received(51, mark), std::vector<Bytes>{Hex("00 33")});
  ASSERT_TRUE(UntilBoxOpen(BoxIdPlayerList));
  EXPECT_EQ(PlayerList(), (std::vector<std::string>{"Surface", LoginServer::kAccount, "1"}));
  CloseTheClient();
}

}  // namespace
