#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What the stand-in server's demo character starts with, and the rows of its
// items for the server's item table, written by the server data's writer.
namespace demo_start {

// What using an item does.
enum class ItemUse : uint8_t {
  kNone = 0,
  kHitPoints = 1,  // gives back `amount` hit points
};

// One item of the server's item table: its look (the object sprite
// catalogue's type), its name, where it is worn (the equipment position,
// -1: not worn), its price and its use.
struct ItemRow {
  uint16_t appearance = 0;
  std::string name;
  int8_t position = -1;
  uint32_t price = 0;
  ItemUse use = ItemUse::kNone;
  uint16_t amount = 0;
};

// An item in the start backpack, by the id the server holds it under.
struct KitItem {
  uint32_t id = 0;
  uint16_t appearance = 0;
  std::string name;
};

// The statistics packets' values at the start: attributes 1 to 7 in their
// order, base and current.
struct StartState {
  uint32_t hitPoints = 0;
  uint32_t maxHitPoints = 0;
  uint16_t mana = 0;
  uint16_t maxMana = 0;
  uint16_t level = 0;
  std::array<uint16_t, 7> base{};
  std::array<uint16_t, 7> current{};
  uint16_t attributePoints = 0;
  uint16_t statistic = 0;  // the one only the statistics sheet shows
  std::vector<KitItem> backpack;
};

// Rope, potion (20 hit points back), helmet (worn at 3) and ring (worn at 11).
std::vector<ItemRow> DemoItemRows();
// Hit points 80 of 100, mana 40 of 60, level 2, attributes 10 to 16 but the
// second at 12 (15 now), 3 points to spend, the statistic 7, and one of each
// item of the table in the backpack, ids from 0x00100000 up.
StartState DemoStart();

}  // namespace demo_start
