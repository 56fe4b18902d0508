/*
 * Supplies the fixed item table and the starting state of the demo character, whose backpack is
 * filled from that same table.
 */
#include "tools/DemoStartKit.h"

#include "tools/DemoObjectArt.h"

namespace demo_start {

namespace {

constexpr uint32_t kFirstItemId = 0x00100000;

}  // namespace

std::vector<ItemRow> DemoItemRows() {
  return {
      {tools::kDemoRopeType, "Rope", -1, 40, ItemUse::kNone, 0},
      {tools::kDemoPotionType, "Potion", -1, 30, ItemUse::kHitPoints, 20},
      {tools::kDemoHelmetType, "Helmet", 3, 120, ItemUse::kNone, 0},
      {tools::kDemoRingType, "Ring", 11, 200, ItemUse::kNone, 0},
  };
}

StartState DemoStart() {
  StartState start;
  start.hitPoints = 80;
  start.maxHitPoints = 100;
  start.mana = 40;
  start.maxMana = 60;
  start.level = 2;
  start.base = {10, 12, 12, 13, 14, 15, 16};
  start.current = start.base;
  start.current[1] = 15;
  start.attributePoints = 3;
  start.statistic = 7;
  // Ids follow row order: the rope gets 0x00100000, the potion 0x00100001, the ring 0x00100003.
  // Inserting or reordering rows therefore changes the ids of the items after them.
  uint32_t id = kFirstItemId;
  for (const ItemRow& row : DemoItemRows())
    start.backpack.push_back({id++, row.appearance, row.name});
  return start;
}

}  // namespace demo_start
