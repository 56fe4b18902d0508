#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The stand-in server's game data in a game folder: the items it knows, the
// skills and where a new character starts. The tools write the demo's, the
// server reads them at its start (mrv-server --world FOLDER). Text files of
// one record a line ("\r\n"), fields split by tabs; a line starting with "#"
// and an empty line are skipped.
//
//   "Server\\Items.txt"   appearance (an object sprite, 1 to 328), name, the
//                         equipment position it is worn at (-1: none; never
//                         5, 10 or 13), seven bonuses to attributes 1 to 7
//                         while worn, price, use kind (0 none, 1 heals hit
//                         points, 2 gives mana) and its amount
//   "Server\\Skills.txt"  id, use kind (0 passive, 1 at once, 2 on a tile,
//                         3 on a unit), name
//   "Server\\Start.txt"   a new character's start, one fact a line:
//                           place WORLD X Y        figure TYPE
//                           hitpoints NOW MAXIMUM  mana NOW MAXIMUM
//                           level N                experience N
//                           attributes A1 .. A7    points N (still to spend)
//                           statistic N            money N
//                           skill ID VALUE         (one line a skill)
//                           item NAME              (the kit, in backpack order)
namespace server_world {

inline constexpr const char* kItemsFile = "Server\\Items.txt";
inline constexpr const char* kSkillsFile = "Server\\Skills.txt";
inline constexpr const char* kStartFile = "Server\\Start.txt";

inline constexpr int8_t kNotWorn = -1;
inline constexpr uint16_t kLastAppearance = 328;
inline constexpr uint16_t kWorldSize = 3072;

enum ItemUse : uint8_t { kNoUse = 0, kHeals = 1, kGivesMana = 2 };

struct ItemKind {
  uint16_t appearance = 0;
  std::string name;
  int8_t position = kNotWorn;
  std::array<int16_t, 7> bonuses{};
  uint32_t price = 0;
  uint8_t use = kNoUse;
  uint16_t amount = 0;
  bool operator==(const ItemKind&) const = default;
};

struct SkillKind {
  uint16_t id = 0;
  uint8_t useKind = 0;
  std::string name;
  bool operator==(const SkillKind&) const = default;
};

struct StartSkill {
  uint16_t id = 0;
  uint16_t value = 0;
  bool operator==(const StartSkill&) const = default;
};

struct Start {
  uint16_t world = 0;
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t figure = 0;
  uint32_t hitPoints = 0;
  uint32_t maxHitPoints = 0;
  uint16_t mana = 0;
  uint16_t maxMana = 0;
  uint16_t level = 1;
  uint32_t experience = 0;
  std::array<uint16_t, 7> attributes{};
  uint16_t points = 0;
  uint16_t statistic = 0;
  uint32_t money = 0;
  std::vector<StartSkill> skills;
  std::vector<std::string> kit;
  bool operator==(const Start&) const = default;
};

// The three files' contents, read and checked together.
struct World {
  std::vector<ItemKind> items;
  std::vector<SkillKind> skills;
  Start start;

  // Names match without regard to ASCII case.
  const ItemKind* FindItem(std::string_view name) const;
  const SkillKind* FindSkill(uint16_t id) const;
  bool operator==(const World&) const = default;
};

// An equipment position an item may be worn at: 0 to 15 but 5, 10 and 13.
bool IsWornPosition(int position);

// The files' texts; nullopt when a record can't be written (a name empty or
// holding a tab or a line break, a value out of its range).
std::optional<std::string> FormatItems(const std::vector<ItemKind>& items);
std::optional<std::string> FormatSkills(const std::vector<SkillKind>& skills);
std::optional<std::string> FormatStart(const Start& start);

// Reads the texts; false with the file, line and reason in `error` for a
// line that does not hold its record, a name given twice, or a start whose
// skill or kit item the other files lack.
bool ParseWorld(const std::string& items, const std::string& skills, const std::string& start,
                World& world, std::string* error);

// Writes the three files into the game folder's "Server" (false when a
// record can't be written or a file can't be made); reads them back from it.
bool WriteWorld(const World& world);
std::optional<World> ReadWorld(std::string* error);

}  // namespace server_world
