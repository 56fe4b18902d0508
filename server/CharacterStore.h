#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One item a character carries or wears: the id the server gave it, its
// appearance and its name (the name of its kind in "Server\\Items.txt").
struct CarriedItem {
  uint32_t id = 0;
  uint16_t appearance = 0;
  std::string name;
  bool operator==(const CarriedItem&) const = default;
};

struct SkillValue {
  uint16_t id = 0;
  uint16_t value = 0;
  bool operator==(const SkillValue&) const = default;
};

// What the stand-in server keeps of one character: whose it is, its name,
// figure, place, the values the entry and statistics packets carry, its
// money, its backpack in order, what it wears by equipment position and its
// skills. The level thresholds follow from the level.
struct CharacterRecord {
  static constexpr size_t kWornPositions = 16;

  std::string account;
  std::string name;
  uint32_t id = 0;
  uint16_t figure = 0;
  uint16_t world = 0;
  uint16_t x = 0;
  uint16_t y = 0;
  uint32_t hitPoints = 0;
  uint32_t maxHitPoints = 0;
  uint16_t mana = 0;
  uint16_t maxMana = 0;
  uint16_t level = 1;
  uint32_t experience = 0;
  std::array<uint16_t, 7> attributes{};  // base values of attributes 1 to 7
  uint16_t points = 0;                   // attribute points still to spend
  uint16_t statistic = 0;
  uint32_t money = 0;
  std::vector<CarriedItem> backpack;
  std::array<std::optional<CarriedItem>, kWornPositions> worn;
  std::vector<SkillValue> skills;

  bool operator==(const CharacterRecord&) const = default;
};

// The experience a level starts at: 100 (level - 1) squared, so level 2
// starts at 100, level 3 at 400.
uint32_t ExperienceOfLevel(uint16_t level);

// The characters of every account, kept in a file beside the accounts and
// written whole, atomically, with mode 0600, when the server saves them.
// Names are 1 to 20 printable ASCII characters, one character to a name in
// the whole store, matched without regard to ASCII case (as account names
// are). Player ids count from 1,000,001 and item ids from 0x00100000; the
// file keeps the next of each.
//
// The file has one fact a line, fields split by tabs; the lines after a
// "character" line are that character's:
//   next PLAYER ITEM           the next ids
//   character ACCOUNT NAME ID FIGURE
//   place WORLD X Y
//   values HP MAXHP MANA MAXMANA LEVEL EXPERIENCE POINTS STATISTIC MONEY
//   attributes A1 .. A7
//   skill ID VALUE
//   carried ID APPEARANCE NAME           (the backpack, in order)
//   worn POSITION ID APPEARANCE NAME
class CharacterStore {
 public:
  static constexpr uint32_t kFirstPlayerId = 1000001;
  static constexpr uint32_t kFirstItemId = 0x00100000;
  static constexpr size_t kMaxNameLength = 20;

  // An empty path keeps the characters in memory only.
  explicit CharacterStore(std::string path = {});

  const std::string& Path() const { return path_; }
  // Reads the file; a missing file is an empty store. A file that does not
  // hold its records is refused whole (the store stays empty and the file
  // as it is), with the line and the reason in `error`.
  [[nodiscard]] bool Load(std::string* error = nullptr);
  [[nodiscard]] bool Save(std::string* error = nullptr) const;

  // Adds a new character: it gets the next player id, and every item of it
  // without an id the next item ids. False for a bad name or one that is
  // taken (by any account).
  [[nodiscard]] bool Add(CharacterRecord record, std::string* error = nullptr);
  std::optional<CharacterRecord> Find(std::string_view name) const;
  std::vector<CharacterRecord> OfAccount(std::string_view account) const;
  // Runs `change` on the character under the store's lock; false when there
  // is none. The change may ask for item ids.
  bool Change(std::string_view name, const std::function<void(CharacterRecord&)>& change);
  // Removes the character `name` when `account` holds it; false otherwise.
  bool Remove(std::string_view name, std::string_view account);
  uint32_t NewItemId();
  size_t Size() const;

  static bool IsValidName(std::string_view name);

 private:
  CharacterRecord* FindLocked(std::string_view name);

  std::string path_;
  mutable std::recursive_mutex mutex_;
  std::vector<CharacterRecord> characters_;
  uint32_t nextPlayerId_ = kFirstPlayerId;
  uint32_t nextItemId_ = kFirstItemId;
};
