#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
//
// The walking's files, which mrv-world writes with the maps they belong to:
//
//   "Server\\Blocking.txt"  a tile id a walker cannot cross (walls, fences,
//                           water, trees)
//   "Server\\Hazards.txt"   a tile id and the hit points a step onto it costs
//   "Server\\Portals.txt"   a portal's tile (world, x, y) and where it leads
//                           (world, x, y); a target is no portal itself, so
//                           no teleport leads on to another
//   "Server\\Spawns.txt"    a creature's object type, its home (world, x, y)
//                           and the radius it wanders in round it
//   "Server\\Objects.txt"   an object that stands in the world: its id, its
//                           place (world, x, y), its object type and its
//                           class request
namespace server_world {

inline constexpr const char* kItemsFile = "Server\\Items.txt";
inline constexpr const char* kSkillsFile = "Server\\Skills.txt";
inline constexpr const char* kStartFile = "Server\\Start.txt";
inline constexpr const char* kBlockingFile = "Server\\Blocking.txt";
inline constexpr const char* kHazardsFile = "Server\\Hazards.txt";
inline constexpr const char* kPortalsFile = "Server\\Portals.txt";
inline constexpr const char* kSpawnsFile = "Server\\Spawns.txt";
inline constexpr const char* kObjectsFile = "Server\\Objects.txt";

inline constexpr int8_t kNotWorn = -1;
inline constexpr uint16_t kLastAppearance = 328;
inline constexpr uint16_t kWorldSize = 3072;
inline constexpr uint16_t kWorlds = 3;  // surface, dungeons, caverns
inline constexpr uint16_t kMaxSpawnRadius = 64;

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

// A cell of one of the worlds.
struct Place {
  uint16_t world = 0;
  uint16_t x = 0;
  uint16_t y = 0;
  bool operator==(const Place&) const = default;
  auto operator<=>(const Place&) const = default;
};

struct Hazard {
  uint16_t tile = 0;
  uint16_t damage = 0;
  bool operator==(const Hazard&) const = default;
};

struct Portal {
  Place at;
  Place to;
  bool operator==(const Portal&) const = default;
};

struct Spawn {
  uint16_t type = 0;
  Place home;
  uint16_t radius = 0;
  bool operator==(const Spawn&) const = default;
};

struct StandingObject {
  uint32_t id = 0;
  Place at;
  uint16_t type = 0;
  uint8_t classRequest = 0;
  bool operator==(const StandingObject&) const = default;
};

// What the walking files hold.
struct Ground {
  std::vector<uint16_t> blocking;
  std::vector<Hazard> hazards;
  std::vector<Portal> portals;
  std::vector<Spawn> spawns;
  std::vector<StandingObject> objects;

  const Portal* PortalAt(const Place& place) const;
  bool operator==(const Ground&) const = default;
};

// An equipment position an item may be worn at: 0 to 15 but 5, 10 and 13.
bool IsWornPosition(int position);

// A place inside the worlds; one read from three fields (world, x, y) from
// `first` on, false for a place outside them; the three fields of a place.
bool IsPlace(const Place& place);
[[nodiscard]] bool ParsePlace(const std::vector<std::string_view>& fields, size_t first,
                              Place& place);
std::vector<std::string> PlaceFields(const Place& place);

// The files' texts; nullopt when a record can't be written (a name empty or
// holding a tab or a line break, a value out of its range).
std::optional<std::string> FormatItems(const std::vector<ItemKind>& items);
std::optional<std::string> FormatSkills(const std::vector<SkillKind>& skills);
std::optional<std::string> FormatStart(const Start& start);

// Reads the texts; false with the file, line and reason in `error` for a
// line that does not hold its record, a name given twice, or a start whose
// skill or kit item the other files lack.
[[nodiscard]] bool ParseWorld(const std::string& items, const std::string& skills,
                              const std::string& start, World& world, std::string* error);

// Writes the three files into the game folder's "Server" (false when a
// record can't be written or a file can't be made); reads them back from it.
[[nodiscard]] bool WriteWorld(const World& world);
std::optional<World> ReadWorld(std::string* error);

// The texts of files of the game folder, in order; false with "cannot read"
// and the file in `error` for one that can't be read (or, unless
// `missingIsEmpty`, is not there: read as an empty text then).
[[nodiscard]] bool ReadServerTexts(const std::vector<const char*>& files,
                                   std::vector<std::string>& texts, std::string* error,
                                   bool missingIsEmpty = false);
// Writes each file's text into the game folder's "Server"; false when a text
// is missing (a record that can't be written) or a file can't be made.
[[nodiscard]] bool WriteServerTexts(
    const std::vector<std::pair<const char*, std::optional<std::string>>>& files);

// The walking files alike: nullopt for a place outside the worlds, a damage,
// type or id of 0 or a radius past kMaxSpawnRadius; false for such a line, a
// tile, portal or object id given twice, or a portal leading onto a portal.
std::optional<std::string> FormatBlocking(const std::vector<uint16_t>& tiles);
std::optional<std::string> FormatHazards(const std::vector<Hazard>& hazards);
std::optional<std::string> FormatPortals(const std::vector<Portal>& portals);
std::optional<std::string> FormatSpawns(const std::vector<Spawn>& spawns);
std::optional<std::string> FormatObjects(const std::vector<StandingObject>& objects);
[[nodiscard]] bool ParseGround(const std::string& blocking, const std::string& hazards,
                               const std::string& portals, const std::string& spawns,
                               const std::string& objects, Ground& ground, std::string* error);
[[nodiscard]] bool WriteGround(const Ground& ground);
std::optional<Ground> ReadGround(std::string* error);

}  // namespace server_world
