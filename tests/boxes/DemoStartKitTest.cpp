#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "boxes/LargeStatBox.h"
#include "graphics/SpriteHandle.h"
#include "graphics/SpritePack.h"
#include "platform/AsciiCase.h"
#include "server/ServerWorldFiles.h"
#include "tests/boxes/GameBoxesFixture.h"
#include "tools/DemoArt.h"
#include "tools/DemoObjectArt.h"
#include "tools/DemoServerWorld.h"
#include "tools/SpritePackWriter.h"
#include "world/ObjectCatalogue.h"

namespace {

using namespace testing_support;

// The demo character starts with points to spend and the kit the boxes'
// scenes use: the potion heals, the helmet and the ring are worn.
TEST(DemoStartKitTest, TheDemoCharacterStartsWithTheKitAndPointsToSpend) {
  const server_world::World world = tools::DemoServerWorld();
  EXPECT_EQ(world.start.points, 3);
  EXPECT_EQ(world.start.statistic, 7);
  for (const char* name : {"Rope", "Potion", "Helmet", "Ring"})
    EXPECT_NE(std::find(world.start.kit.begin(), world.start.kit.end(), name),
              world.start.kit.end())
        << name;
  const server_world::ItemKind* potion = world.FindItem("Potion");
  ASSERT_NE(potion, nullptr);
  EXPECT_EQ(potion->use, server_world::kHeals);
  EXPECT_EQ(potion->amount, 20);
  EXPECT_EQ(world.FindItem("Helmet")->position, 3);
  EXPECT_EQ(world.FindItem("Ring")->position, 11);
}

// Whatever the demo backpack holds or the player wears is one of the demo
// items: each one's appearance names an object sprite the demo's packs hold
// (names ignore case), so none shows in the boxes without a picture.
TEST(DemoStartKitTest, EveryDemoItemsAppearanceHasASpriteInTheDemoPacks) {
  std::set<std::string> names;
  for (const SpritePackWriter& pack : tools::DemoSpritePacks())
    for (const std::string& name : pack.Names()) names.insert(platform::AsciiLowered(name));
  const server_world::World world = tools::DemoServerWorld();
  for (const std::string& kit : world.start.kit) EXPECT_NE(world.FindItem(kit), nullptr) << kit;
  ASSERT_FALSE(world.items.empty());
  for (const server_world::ItemKind& item : world.items) {
    SCOPED_TRACE(item.name);
    const std::string sprite = ObjectCatalogue::SpriteName(item.appearance);
    ASSERT_FALSE(sprite.empty()) << "appearance " << item.appearance;
    EXPECT_EQ(names.count(platform::AsciiLowered(sprite)), 1u) << sprite;
  }
}

// Each demo item worn where the sheet shows a slot has a demo picture that
// fits the slot.
TEST_F(GameBoxesTest, TheDemoItemsWornWhereTheSheetShowsThemFitTheirSlots) {
  const auto slotOf = [](int position) -> const WornSlotRect* {
    for (const WornSlotRect& s : WornSlotRects)
      if (s.slot == position) return &s;
    return nullptr;
  };
  std::vector<server_world::ItemKind> worn;
  SpritePackWriter pack;
  for (const server_world::ItemKind& item : tools::DemoServerWorld().items)
    if (slotOf(item.position)) {
      worn.push_back(item);
      tools::AddDemoObjectSprite(pack, item.appearance);
    }
  ASSERT_TRUE(pack.Write(SpritePack::kFileNames[0]));
  TheSpritePack.Reset();
  ASSERT_FALSE(worn.empty());
  for (const server_world::ItemKind& item : worn) {
    SCOPED_TRACE(item.name);
    SpriteHandle sprite;
    ASSERT_NO_THROW(sprite.Load(ObjectCatalogue::SpriteName(item.appearance).c_str()));
    const WornSlotRect* slot = slotOf(item.position);
    EXPECT_LE(sprite.GetWidth(), slot->rect.right - slot->rect.left);
    EXPECT_LE(sprite.GetHeight(), slot->rect.bottom - slot->rect.top);
  }
}

}  // namespace
