#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "boxes/InventoryUI.h"
#include "core/CAutoLock.h"
#include "core/ScopedLock.h"
#include "graphics/SpriteHandle.h"
#include "graphics/SpritePack.h"
#include "input/MouseDevice.h"
#include "tests/boxes/PlayerBoxesFixture.h"
#include "tests/support/GameBoxResets.h"
#include "tests/ui/WidgetFixture.h"
#include "tools/DemoArt.h"
#include "tools/DemoInventoryArt.h"
#include "tools/SpritePackWriter.h"
#include "world/Player.h"

namespace testing_support {

// The inventory box on the demo art, with the player's backpack list and
// equipment made by the test and changed as the server's packets change
// them. The item pictures: "Small" 20 x 20 and "Cell" 27 x 27 (one cell),
// "Tall" 27 x 50 (one column, two lines), "Wide" 50 x 27 (two columns).
class InventoryBox : public PlayerBoxes {
 protected:
  enum Picture { kSmall, kCell, kTall, kWide, kNoPicture };
  struct Item {
    uint32_t id;
    Picture picture = kCell;
    const char* name = "";
  };
  // Item ids of the tests, from 0x00100001 up.
  static constexpr uint32_t Id(int n) { return 0x00100000u + uint32_t(n); }

  void SetUp() override {
    PlayerBoxes::SetUp();
    SpritePackWriter pack;
    tools::AddDemoInventoryArt(pack);
    tools::AddDemoLightBox(pack);
    int colour = 120;
    for (const PictureSize& p : kPictures) {
      SpritePackWriter::Sprite header;
      header.width = uint16_t(p.width);
      header.height = uint16_t(p.height);
      pack.AddRaw(p.name, header,
                  FramedPixels(p.width, p.height, uint8_t(colour), uint8_t(colour + 8), 2));
      colour += 31;
    }
    ASSERT_TRUE(pack.Write(SpritePack::kFileNames[0]));
    TheSpritePack.Reset();
    for (size_t i = 0; i < kPictures.size(); ++i) sprites_[i].Load(kPictures[i].name);
    ThePlayer.SetCharacterName("Bob");
    MouseDevice::SetPosition(0, 0);
  }
  void TearDown() override {
    ResetGameBoxesForTest();
    ClearItems();
    for (SpriteHandle& sprite : sprites_) sprite.Release();
    PlayerBoxes::TearDown();
  }

  static InventoryUI& Box() { return *InventoryUI::GetInstance(); }
  // The box shown, with the requests its opening sent taken away.
  InventoryUI& Shown() {
    Box().Toggle();
    ClearSent();
    return Box();
  }

  // A new item record as packets 18 and 19 make them: placement -1, -1.
  BagItem* NewItem(const Item& item) {
    auto* bag = new BagItem;
    bag->x = bag->y = -1;
    bag->itemId = item.id;
    bag->SetName(item.name);
    bag->lpSprite = item.picture == kNoPicture ? nullptr : &sprites_[size_t(item.picture)];
    return bag;
  }

  // What packet 18 does to the backpack list before it refreshes the box:
  // entries whose ids are no longer sent go, new ids join at the tail in
  // the packet's order, known ones keep their records.
  void Backpack(const std::vector<Item>& items) {
    ItemList& list = ThePlayer.inventory;
    {
      ScopedLock<ItemList> guard(list);
      list.First();
      while (list.Next()) {
        const uint32_t id = list.Current()->itemId;
        if (std::none_of(items.begin(), items.end(), [id](const Item& i) { return i.id == id; }))
          list.DeleteCurrent();
      }
      for (const Item& item : items)
        if (!Find(item.id)) list.AddTail(NewItem(item));
    }
    Box().UpdateInventory(list);
  }
  // What packet 19 does at one position: id 0 empties it, else the record
  // is made when there is none and takes the item.
  void Wear(int position, const Item& item) {
    {
      ScopedLock<Player> guard(ThePlayer);
      std::unique_ptr<BagItem>& entry = ThePlayer.equipment[size_t(position)];
      if (item.id == 0) {
        entry.reset();
      } else if (!entry) {
        entry.reset(NewItem(item));
      } else {
        entry->itemId = item.id;
        entry->SetName(item.name);
      }
    }
    Box().UpdateEquipment();
  }

  // The backpack record of an id, or null; the caller may hold the lock.
  static BagItem* Find(uint32_t id) {
    ItemList& list = ThePlayer.inventory;
    ScopedLock<ItemList> guard(list);
    for (list.First(); list.Next();)
      if (list.Current()->itemId == id) return list.Current();
    return nullptr;
  }
  static BagItem* Tail() {
    ItemList& list = ThePlayer.inventory;
    ScopedLock<ItemList> guard(list);
    list.Last();
    return list.Current();
  }
  static BagItem* Worn(int position) { return ThePlayer.equipment[size_t(position)].get(); }
  // The picture linked both ways with its record, or null.
  static InventoryUI::ItemUI* PictureOf(const BagItem* item) {
    if (!item) return nullptr;
    auto* picture = dynamic_cast<InventoryUI::ItemUI*>(item->lpWidget);
    return picture && picture->lpBagItem == item ? picture : nullptr;
  }
  // The ids a grid shows, in placement order.
  static std::vector<uint32_t> IdsIn(const GridUI* grid) {
    std::vector<GameUI*> pictures;
    grid->GetItems(pictures);
    std::vector<uint32_t> ids;
    for (GameUI* p : pictures)
      ids.push_back(static_cast<InventoryUI::ItemUI*>(p)->lpBagItem->itemId);
    return ids;
  }

  // The centre of a cell of a grid as shown from its first line.
  static std::pair<int, int> CellCentre(const GridUI* grid, int column, int line) {
    const platform::Rect& f = grid->GetFrame();
    const int pitchX = grid->rcCell.right - grid->rcCell.left + 3;
    const int pitchY = grid->rcCell.bottom - grid->rcCell.top + 3;
    return {f.left + pitchX * column + 13, f.top + pitchY * line + 13};
  }
  static std::pair<int, int> Centre(const GameUI* widget) {
    const platform::Rect& f = widget->GetFrame();
    return {(f.left + f.right) / 2, (f.top + f.bottom) / 2};
  }
  // A click on a point, through the root.
  void ClickAt(std::pair<int, int> at) { Click(at.first, at.second); }
  // A right-button click, through the root.
  void RightClick(std::pair<int, int> at) {
    clock_->Advance(300);
    Root().RightMouseDown(at.first, at.second);
    Root().RightMouseUp(at.first, at.second);
  }
  // Picks up what lies at `from` with one click and puts it down at `to`
  // with the next, after a frame has placed the slots' pictures.
  void Drag(std::pair<int, int> from, std::pair<int, int> to) {
    Draw();
    ClickAt(from);
    ClickAt(to);
  }

 private:
  struct PictureSize {
    const char* name;
    int width, height;
  };
  static constexpr std::array<PictureSize, 4> kPictures = {
      {{"Small", 20, 20}, {"Cell", 27, 27}, {"Tall", 27, 50}, {"Wide", 50, 27}}};

  static void ClearItems() {
    ItemList& list = ThePlayer.inventory;
    {
      ScopedLock<ItemList> guard(list);
      list.First();
      while (list.Current()) list.DeleteCurrent();
    }
    ScopedLock<Player> guard(ThePlayer);
    for (auto& entry : ThePlayer.equipment) entry.reset();
  }

  std::array<SpriteHandle, kPictures.size()> sprites_;
};

}  // namespace testing_support
