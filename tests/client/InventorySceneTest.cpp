// The inventory box in the whole client, headless under the manual clock,
// in the world of the stand-in server's game in-process: shown by Ctrl+E
// through the window, the helmet put on and taken off by dragging, the rope dropped (it
// then lies on the player's tile) and the potion destroyed through their
// grids, each answered by the server, and the character's inventory key
// emptied at the quit.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "boxes/InventoryUI.h"
#include "core/CAutoLock.h"
#include "core/RegKeyHandler.h"
#include "core/ScopedLock.h"
#include "server/GameWorld.h"
#include "tests/client/BoxSceneFixture.h"
#include "ui/BoxIds.h"
#include "ui/widgets/RootBoxUI.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"
#include "world/WorldLock.h"

namespace {

using testing_support::Hex;
using testing_support::LoginServer;

constexpr int kHead = 3;

// What a widget of the inventory box is, found under the UI lock.
using Find = GameUI* (*)(InventoryUI& box);

class InventoryScene : public testing_support::BoxSceneFixture {
 protected:
  // The kit's id of a named item, as the server stores it.
  uint32_t KitId(const char* name) {
    const std::optional<CharacterRecord> c = characters_.Find(LoginServer::kAccount);
    if (c)
      for (const CarriedItem& item : c->backpack)
        if (item.name == name) return item.id;
    return 0;
  }
  // The middle of a widget of the box, or of the picture of a carried item.
  BoxPoint Middle(Find find) {
    return MiddleOf([find] { return find(*InventoryUI::GetInstance()); });
  }
  // (Pictures take their places on the screen when a frame draws them.)
  std::optional<BoxPoint> PictureOf(uint32_t itemId) {
    if (!FrameAfter()) return std::nullopt;
    return Query([itemId]() -> std::optional<BoxPoint> {
      CAutoLock ui(RootBoxUI::GetInstance()->GetUILock());
      GameUI* picture = CarriedPicture(itemId);
      if (!picture) return std::nullopt;
      const platform::Rect f = picture->GetFrame();
      return BoxPoint{(f.left + f.right) / 2, (f.top + f.bottom) / 2};
    });
  }
  // Where a drop puts the picture on the cursor into the first free block
  // of the grid's shown lines: the picture's top-left corner at the block's
  // cell.
  std::optional<BoxPoint> FreeBlockFor(Find grid) {
    return Query([grid]() -> std::optional<BoxPoint> {
      CAutoLock ui(RootBoxUI::GetInstance()->GetUILock());
      auto* cells = static_cast<GridUI*>(grid(*InventoryUI::GetInstance()));
      GameUI* picture = GameUI::GetDragItem();
      if (!picture) return std::nullopt;
      const GridUI::Block block = cells->BlockOf(picture);
      const platform::Rect f = cells->GetFrame();
      const platform::Rect p = picture->GetFrame();
      const int pitchX = cells->rcCell.right - cells->rcCell.left + cells->rcGap.right;
      const int pitchY = cells->rcCell.bottom - cells->rcCell.top + cells->rcGap.bottom;
      const int first = int(cells->nFirstLine);
      for (int line = first; line + block.lines <= first + cells->nVisibleLines; ++line)
        for (int column = 0; column + block.columns <= cells->Columns(); ++column) {
          bool free = true;
          for (int c = column; c < column + block.columns; ++c)
            for (int l = line; l < line + block.lines; ++l) free = free && !cells->ItemAt(c, l);
          if (free)
            return BoxPoint{f.left + pitchX * column + (p.right - p.left) / 2 + 2,
                            f.top + pitchY * (line - first) + (p.bottom - p.top) / 2 + 2};
        }
      return std::nullopt;
    });
  }
  // The ids of the carried items whose pictures lie in a grid.
  std::vector<uint32_t> IdsIn(Find grid) {
    return Query([grid] {
      CAutoLock ui(RootBoxUI::GetInstance()->GetUILock());
      std::vector<GameUI*> pictures;
      static_cast<GridUI*>(grid(*InventoryUI::GetInstance()))->GetItems(pictures);
      std::vector<uint32_t> ids;
      for (GameUI* p : pictures)
        ids.push_back(static_cast<InventoryUI::ItemUI*>(p)->lpBagItem->itemId);
      return ids;
    });
  }
  uint32_t InSlot(int position) {
    return Query([position]() -> uint32_t {
      CAutoLock ui(RootBoxUI::GetInstance()->GetUILock());
      auto* picture =
          dynamic_cast<InventoryUI::ItemUI*>(InventoryUI::GetInstance()->Slot(position)->lpItem);
      ScopedLock<Player> player(ThePlayer);
      const std::unique_ptr<BagItem>& worn = ThePlayer.equipment[size_t(position)];
      return picture && worn && picture->lpBagItem == worn.get() ? worn->itemId : 0;
    });
  }
  bool Visible() {
    return Query([] {
      CAutoLock ui(RootBoxUI::GetInstance()->GetUILock());
      return InventoryUI::GetInstance()->IsVisible();
    });
  }
  // The types of the ground objects on the player's tile, as the client has them.
  std::vector<uint16_t> LyingHere() {
    return Query([] {
      const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
      std::vector<uint16_t> types;
      VisualObjectList& objects = TheVisualObjectList;
      objects.SaveCursor();
      objects.objects.First();
      while (objects.objects.Next()) {
        const VisualObject& o = *objects.objects.Current();
        if (o.worldX == ThePlayer.x && o.worldY == ThePlayer.y &&
            uint32_t(o.id) >= server_world::kFirstGroundItemId &&
            uint32_t(o.id) < server_world::kFirstFixedObjectId)
          types.push_back(o.type);
      }
      objects.RestoreCursor();
      return types;
    });
  }
  // A drag of the box's: one click picks the picture up, the next puts it down.
  void Carry(BoxPoint from, BoxPoint to) {
    ClickAt(from);
    ClickAt(to);
  }

  static GameUI* InventoryGrid(InventoryUI& box) { return box.InventoryGrid(); }
  static GameUI* GroundGrid(InventoryUI& box) { return box.GroundGrid(); }
  static GameUI* JunkGrid(InventoryUI& box) { return box.JunkGrid(); }
  static GameUI* BodyArea(InventoryUI& box) { return box.BodyArea(); }
  static GameUI* Head(InventoryUI& box) { return box.Slot(kHead); }
  static GameUI* DropButton(InventoryUI& box) { return box.DropButton(); }
  static GameUI* JunkButton(InventoryUI& box) { return box.JunkButton(); }

 private:
  // Under the UI lock: the picture of a carried item, read under the list's lock.
  static GameUI* CarriedPicture(uint32_t itemId) {
    ScopedLock<ItemList> list(ThePlayer.inventory);
    ThePlayer.inventory.First();
    while (ThePlayer.inventory.Next())
      if (ThePlayer.inventory.Current()->itemId == itemId)
        return ThePlayer.inventory.Current()->lpWidget;
    return nullptr;
  }
};

TEST_F(InventoryScene, TheBoxEquipsTakesOffDropsAndDestroysByTheServersAnswers) {
  TheGameFlow().WelcomePagePending = 0;  // it would cover the boxes
  EnterTheWorld();
  const uint32_t helmet = KitId("Helmet"), rope = KitId("Rope"), potion = KitId("Potion");
  ASSERT_TRUE(helmet && rope && potion);
  const size_t kit = characters_.Find(LoginServer::kAccount)->backpack.size();

  // The backpack list came with the entry's 18, which opened no bag: Ctrl+E
  // shows the box with the kit in its grid, and asks for 43 and 19.
  size_t mark = ReceivedCount();
  PressCtrl('E');
  EXPECT_TRUE(Until([&] { return Visible(); }));
  ASSERT_TRUE(Until([&] { return IdsIn(&InventoryGrid).size() == kit; }));
  EXPECT_FALSE(Query([] { return BoxManager::IsBoxOpen(BoxIdBackpack) != 0; }));
  ASSERT_TRUE(UntilReceived(43, mark));
  ASSERT_TRUE(UntilReceived(19, mark));
  EXPECT_TRUE(Received(18, mark).empty());

  // The helmet from the grid to the body area: 21, and the server's 18 and
  // 19 put it on the head.
  std::optional<BoxPoint> at = PictureOf(helmet);
  ASSERT_TRUE(at);
  mark = ReceivedCount();
  Carry(*at, Middle(&BodyArea));
  ASSERT_TRUE(UntilReceived(21, mark));
  EXPECT_EQ(Received(21, mark), std::vector<Bytes>{WithId("00 15", helmet)});
  ASSERT_TRUE(Until([&] { return InSlot(kHead) == helmet; }));
  EXPECT_EQ(IdsIn(&InventoryGrid).size(), kit - 1);

  // Back into the grid: 22, and it is carried again at once.
  mark = ReceivedCount();
  ClickAt(Middle(&Head));
  at = FreeBlockFor(&InventoryGrid);
  ASSERT_TRUE(at);
  ClickAt(*at);
  ASSERT_TRUE(UntilReceived(22, mark));
  EXPECT_EQ(Received(22, mark), std::vector<Bytes>{Hex("00 16 03")});
  EXPECT_EQ(InSlot(kHead), 0u);
  ASSERT_TRUE(Until([&] { return IdsIn(&InventoryGrid).size() == kit; }));

  // The rope on the ground grid and Drop: 84; the potion on the junk grid
  // and Junk: 85. The server's 18 takes each away.
  struct Removal {
    uint32_t item;
    Find grid, button;
    uint16_t type;
    const char* sent;  // before the id
  };
  for (const Removal& r : {Removal{rope, &GroundGrid, &DropButton, 84, "00 54 00 01"},
                           Removal{potion, &JunkGrid, &JunkButton, 85, "00 55 00 01"}}) {
    SCOPED_TRACE(r.type);
    at = PictureOf(r.item);
    ASSERT_TRUE(at);
    ClickAt(*at);
    at = FreeBlockFor(r.grid);
    ASSERT_TRUE(at);
    ClickAt(*at);
    EXPECT_EQ(IdsIn(r.grid), std::vector<uint32_t>{r.item});
    mark = ReceivedCount();
    ClickAt(Middle(r.button));
    ASSERT_TRUE(UntilReceived(r.type, mark));
    EXPECT_EQ(Received(r.type, mark), std::vector<Bytes>{WithId(r.sent, r.item)});
    ASSERT_TRUE(Until([&] { return IdsIn(r.grid).empty(); }));
    EXPECT_FALSE(PictureOf(r.item));
  }
  EXPECT_EQ(IdsIn(&InventoryGrid).size(), kit - 2);
  // The rope lies on the player's tile as the server's ground object.
  const uint16_t ropeLooks = demo_.FindItem("Rope")->appearance;
  ASSERT_TRUE(Until([&] { return LyingHere() == std::vector<uint16_t>{ropeLooks}; }));

  // At the quit the character's inventory key is made again, empty.
  const std::string inventoryKey = RegKeyHandler::AccountKey(LoginServer::kAccount) +
                                   "\\Characters\\" + LoginServer::kAccount + "\\Inventory";
  {
    RegKeyHandler key;
    ASSERT_TRUE(key.Create(RegKeyHandler::kCurrentUser, inventoryKey));
    key.WriteProfileStringA("Slot1", "old");
  }
  CloseTheClient();
  RegKeyHandler key;
  ASSERT_TRUE(key.Open(RegKeyHandler::kCurrentUser, inventoryKey));
  EXPECT_STREQ(key.GetProfileStringA("Slot1", "gone"), "gone");
}

}  // namespace
