#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>

#include "core/ScopedLock.h"
#include "graphics/SpriteHandle.h"
#include "tests/boxes/GameBoxesFixture.h"
#include "tests/support/WorldResets.h"
#include "tools/DemoObjectArt.h"
#include "ui/BoxManager.h"
#include "world/ObjectCatalogue.h"
#include "world/Player.h"

namespace testing_support {

// The boxes that show the player: ThePlayer holds hit points 80 of 100, mana
// 40 of 60, level 2, attributes 10 to 16 but the second at 12 (15 now), 3
// points to spend, the statistic 7 and money 100, nothing carried or worn
// until a test says; the kit's items (ids from 0x00100000) are made with
// their demo sprites. All of it is cleared again afterwards, the open boxes
// first.
class ItemBoxesTest : public GameBoxesTest {
 protected:
  struct KitItem {
    uint32_t id;
    uint16_t appearance;
    const char* name;
  };
  static constexpr KitItem kKit[] = {{0x00100000, tools::kDemoRopeType, "Rope"},
                                     {0x00100001, tools::kDemoPotionType, "Potion"},
                                     {0x00100002, tools::kDemoHelmetType, "Helmet"},
                                     {0x00100003, tools::kDemoRingType, "Ring"}};

  ItemBoxesTest() {
    for (const KitItem& item : kKit)
      sprites_[item.appearance].Load(ObjectCatalogue::SpriteName(item.appearance).c_str());
    SetStatistics();
    ThePlayer.money = 100;
  }
  ~ItemBoxesTest() override {
    for (auto& [appearance, sprite] : sprites_) sprite.Release();
  }

  static void SetStatistics() {
    ThePlayer.hitPoints = 80;
    ThePlayer.maxHitPoints = 100;
    ThePlayer.mana = 40;
    ThePlayer.maxMana = 60;
    ThePlayer.level = 2;
    for (int k = 1; k <= Player::kAttributeCount; ++k)
      ThePlayer.BaseAttribute(k) = ThePlayer.CurrentAttribute(k) = (k == 2 ? 12 : 9 + k);
    ThePlayer.CurrentAttribute(2) = 15;
    ThePlayer.trainingPoints = 3;
    ThePlayer.lastStatistic = 7;
  }

  // A new item of the kit's (by its place in the start backpack) with its
  // sprite, placed at (x, y) of the backpack area or not placed (-1).
  std::unique_ptr<BagItem> Make(size_t kitIndex, int32_t x = -1, int32_t y = -1) {
    const KitItem& kit = kKit[kitIndex];
    auto item = std::make_unique<BagItem>();
    item->itemId = kit.id;
    item->appearance = kit.appearance;
    item->SetName(kit.name);
    item->lpSprite = &sprites_[kit.appearance];
    item->x = x;
    item->y = y;
    return item;
  }
  BagItem* Carry(size_t kitIndex, int32_t x = -1, int32_t y = -1) {
    ScopedLock<ItemList> items(ThePlayer.inventory);
    BagItem* item = Make(kitIndex, x, y).release();
    ThePlayer.inventory.AddTail(item);
    return item;
  }
  BagItem* Wear(uint8_t slot, size_t kitIndex) {
    ScopedLock<Player> player(ThePlayer);
    ThePlayer.equipment[slot] = Make(kitIndex);
    return ThePlayer.equipment[slot].get();
  }
  static std::vector<BagItem*> Carried() {
    ScopedLock<ItemList> items(ThePlayer.inventory);
    std::vector<BagItem*> out;
    ThePlayer.inventory.First();
    while (ThePlayer.inventory.Next()) out.push_back(ThePlayer.inventory.Current());
    return out;
  }

  static constexpr size_t kRope = 0, kPotion = 1, kHelmet = 2, kRing = 3;

 private:
  std::map<uint16_t, SpriteHandle> sprites_;
};

}  // namespace testing_support
