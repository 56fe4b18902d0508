#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boxes/LargeStatBox.h"
#include "graphics/SpriteHandle.h"
#include "tests/boxes/GameBoxesFixture.h"
#include "tools/DemoStartKit.h"
#include "world/ObjectCatalogue.h"

namespace {

using namespace testing_support;
using demo_start::ItemUse;

TEST(DemoStartKitTest, TheDemoCharacterStartsWithTheKitAndPointsToSpend) {
  const demo_start::StartState start = demo_start::DemoStart();
  EXPECT_EQ(start.hitPoints, 80u);
  EXPECT_EQ(start.maxHitPoints, 100u);
  EXPECT_EQ(start.mana, 40);
  EXPECT_EQ(start.maxMana, 60);
  EXPECT_EQ(start.level, 2);
  EXPECT_EQ(start.base, (std::array<uint16_t, 7>{10, 12, 12, 13, 14, 15, 16}));
  EXPECT_EQ(start.current, (std::array<uint16_t, 7>{10, 15, 12, 13, 14, 15, 16}));
  EXPECT_EQ(start.attributePoints, 3);
  EXPECT_EQ(start.statistic, 7);
  std::vector<std::string> kit;
  for (const demo_start::KitItem& item : start.backpack)
    kit.push_back(std::to_string(item.id) + " " + item.name);
  EXPECT_EQ(kit, (std::vector<std::string>{"1048576 Rope", "1048577 Potion", "1048578 Helmet",
                                           "1048579 Ring"}));
}

// Each worn item is shown by the sheet and its demo picture fits its slot.
TEST_F(GameBoxesTest, TheItemRowsWearTheHelmetAndTheRingWhereTheSheetShowsThem) {
  const std::vector<demo_start::ItemRow> rows = demo_start::DemoItemRows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].use, ItemUse::kHitPoints);
  EXPECT_EQ(rows[1].amount, 20);
  const struct {
    const char* name;
    int8_t position;
  } worn[] = {{"Rope", -1}, {"Potion", -1}, {"Helmet", 3}, {"Ring", 11}};
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(rows[i].name, worn[i].name);
    EXPECT_EQ(rows[i].position, worn[i].position);
    SpriteHandle sprite;
    ASSERT_NO_THROW(sprite.Load(ObjectCatalogue::SpriteName(rows[i].appearance).c_str()));
    if (rows[i].position < 0) continue;
    const WornSlotRect* slot = nullptr;
    for (const WornSlotRect& s : WornSlotRects)
      if (s.slot == rows[i].position) slot = &s;
    ASSERT_NE(slot, nullptr);
    EXPECT_LE(sprite.GetWidth(), slot->rect.right - slot->rect.left);
    EXPECT_LE(sprite.GetHeight(), slot->rect.bottom - slot->rect.top);
  }
}

}  // namespace
