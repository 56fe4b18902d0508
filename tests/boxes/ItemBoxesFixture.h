#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>

#include "core/ScopedLock.h"
#include "graphics/SpriteHandle.h"
#include "tests/boxes/GameBoxesFixture.h"
#include "tools/DemoStartKit.h"
#include "ui/BoxManager.h"
#include "world/ObjectCatalogue.h"
#include "world/Player.h"

namespace testing_support {

// The boxes that show the player: ThePlayer holds the demo start's
// statistics and money 100, nothing carried or worn until a test says; the
// start kit's items are made with their demo sprites. All of it is cleared
// again afterwards, the open boxes first.
class ItemBoxesTest : public GameBoxesTest {
 protected:
  ItemBoxesTest() {
    for (const demo_start::ItemRow& row : demo_start::DemoItemRows())
      sprites_[row.appearance].Load(ObjectCatalogue::SpriteName(row.appearance).c_str());
    SetStatistics(demo_start::DemoStart());
    ThePlayer.money = 100;
  }
  ~ItemBoxesTest() override {
    for (GameBox* box : BoxManager::OpenBoxes()) BoxManager::RemoveBox(box, 1);
    ClearPlayer();
    for (auto& [appearance, sprite] : sprites_) sprite.Release();
  }

  static void SetStatistics(const demo_start::StartState& start) {
    ThePlayer.hitPoints = static_cast<int32_t>(start.hitPoints);
    ThePlayer.maxHitPoints = static_cast<int32_t>(start.maxHitPoints);
    ThePlayer.mana = start.mana;
    ThePlayer.maxMana = start.maxMana;
    ThePlayer.level = start.level;
    for (int k = 1; k <= Player::kAttributeCount; ++k) {
      ThePlayer.BaseAttribute(k) = start.base[size_t(k - 1)];
      ThePlayer.CurrentAttribute(k) = start.current[size_t(k - 1)];
    }
    ThePlayer.trainingPoints = start.attributePoints;
    ThePlayer.lastStatistic = start.statistic;
  }

  static void ClearPlayer() {
    ThePlayer.attributes = {};
    ThePlayer.statistics = {};
    ThePlayer.trainingPoints = 0;
    ThePlayer.lastStatistic = 0;
    ThePlayer.experience = 0;
    ThePlayer.money = 0;
    ThePlayer.hitPoints = ThePlayer.maxHitPoints = ThePlayer.mana = ThePlayer.maxMana = 0;
    ThePlayer.level = 0;
    {
      ScopedLock<Player> player(ThePlayer);
      for (auto& slot : ThePlayer.equipment) slot.reset();
    }
    ScopedLock<ItemList> items(ThePlayer.inventory);
    ThePlayer.inventory.First();
    while (ThePlayer.inventory.Current()) ThePlayer.inventory.DeleteCurrent();
  }

  // A new item of the kit's (by its place in the start backpack) with its
  // sprite, placed at (x, y) of the backpack area or not placed (-1).
  std::unique_ptr<BagItem> Make(size_t kitIndex, int32_t x = -1, int32_t y = -1) {
    const demo_start::KitItem kit = demo_start::DemoStart().backpack.at(kitIndex);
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
