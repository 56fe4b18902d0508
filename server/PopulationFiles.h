#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/ServerWorldFiles.h"

// What lives in the stand-in server's world beside the walking files: the
// creatures that fight, the characters the server plays that talk, and the
// spells. The tools write the demo's, the server reads them at its start.
// A file that is not there holds none (a world without fights, talk or
// spells); one that is there must hold its records.
//
//   "Server\\Creatures.txt"  fields split by tabs: a creature type, its hit
//                            points, its blow (the most one takes), the
//                            experience its killer gains, 1 when it shoots
//                            (from kShotReach tiles) or 0, the item it
//                            leaves when killed ("-": none, else a name of
//                            "Server\\Items.txt") and its name
//   "Server\\Npcs.txt"       fields split by tabs: its type, world, x, y, the
//                            light it carries after dusk (0: none), its
//                            name, then each sentence it says, in order; the
//                            characters take ids from kFirstNpcId on, in
//                            file order
//   "Server\\Spells.txt"     one fact a line, fields apart by one blank, a
//                            name last ("#" starts a comment line):
//                              mana MANA MAXIMUM   a new character's mana
//                              spell ID TYPE MANA RANGE EFFECT DAMAGE NAME
//                            a spell every character knows: its target
//                            type, what a cast costs, how many tiles it
//                            reaches, the effect it shows and the most it
//                            takes from what it hits (a negative damage
//                            heals)
namespace server_world {

inline constexpr const char* kCreaturesFile = "Server\\Creatures.txt";
inline constexpr const char* kNpcsFile = "Server\\Npcs.txt";
inline constexpr const char* kSpellsFile = "Server\\Spells.txt";

inline constexpr uint32_t kFirstNpcId = 0x00010004;
inline constexpr uint16_t kShotReach = 6;
inline constexpr const char* kNoDrop = "-";

struct CreatureKind {
  uint16_t type = 0;
  uint32_t hitPoints = 0;
  uint16_t blow = 0;
  uint32_t experience = 0;
  bool shoots = false;
  std::string drop;  // empty: none
  std::string name;
  bool operator==(const CreatureKind&) const = default;
};

struct Npc {
  uint16_t type = 0;
  Place place;
  uint8_t light = 0;
  std::string name;
  std::vector<std::string> sentences;
  bool operator==(const Npc&) const = default;
};

struct SpellKind {
  uint16_t spellId = 0;
  uint8_t targetType = 0;
  uint16_t mana = 0;
  uint16_t range = 0;
  uint16_t effect = 0;
  int16_t damage = 0;
  std::string name;
  bool operator==(const SpellKind&) const = default;
};

struct SpellBook {
  uint16_t mana = 0;
  uint16_t maxMana = 0;
  std::vector<SpellKind> spells;
  bool operator==(const SpellBook&) const = default;
};

struct Population {
  std::vector<CreatureKind> creatures;
  std::vector<Npc> npcs;
  SpellBook spells;

  const CreatureKind* FindCreature(uint16_t type) const;
  const SpellKind* FindSpell(uint16_t spellId) const;
  bool operator==(const Population&) const = default;
};

// The spell target types that name no unit: none at all (cast at once) and
// a tile.
inline constexpr uint8_t kSpellAtOnce = 5;
inline constexpr uint8_t kSpellOnTile = 6;

// The files' texts; nullopt when a record can't be written (a name or
// sentence empty or holding a line break or the file's separator, a place
// outside the worlds, a type of 0, an NPC without sentences).
std::optional<std::string> FormatCreatures(const std::vector<CreatureKind>& creatures);
std::optional<std::string> FormatNpcs(const std::vector<Npc>& npcs);
std::optional<std::string> FormatSpells(const SpellBook& book);

// Reads the texts (an empty text holds nothing); false with the file, line
// and reason in `error` for a line that does not hold its record, a creature
// type or spell given twice, or a drop that `world` lacks.
[[nodiscard]] bool ParsePopulation(const std::string& creatures, const std::string& npcs,
                                   const std::string& spells, const World& world,
                                   Population& population, std::string* error);

// Writes the creatures' and the characters' files into the game folder's
// "Server" (false when a record can't be written or a file can't be made);
// the spells' file has its writer with the trainers'. Reads all three back.
[[nodiscard]] bool WritePopulation(const Population& population);
std::optional<Population> ReadPopulation(const World& world, std::string* error);

}  // namespace server_world
