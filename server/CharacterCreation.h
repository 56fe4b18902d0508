#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/Random.h"
#include "server/CharacterStore.h"

// The stand-in server's rules for a new character: the names it takes, the
// statistics it rolls from the client's answers, and which character of an
// account may still be rolled again.
//
// Each of the seven attributes is rolled from kRollLowest to kRollHighest;
// each answer then raises the attributes its position stands for by
// kRaise, and every value is held to kLowest to kHighest. The maximum hit
// points are 40 + 4 x constitution, the maximum mana 20 + 2 x (intelligence
// + wisdom); a new roll starts at both maximums.
//
// The answer counts come as packet 25 carries them: the counts of answer
// positions 4, 3, 1, 2 and 5 of the questions' texts.
class CharacterCreation {
 public:
  using Counts = std::array<uint8_t, 5>;

  // The creation answer's results the server gives.
  static constexpr uint8_t kCreated = 0;
  static constexpr uint8_t kAccountInGame = 1;
  static constexpr uint8_t kTooMany = 4;
  static constexpr uint8_t kNameTaken = 5;
  static constexpr uint8_t kInvalidName = 8;

  static constexpr size_t kMaxCharacters = 3;
  static constexpr size_t kMinNameLength = 3;
  static constexpr size_t kMaxNameLength = 15;
  static constexpr uint16_t kRollLowest = 6;
  static constexpr uint16_t kRollHighest = 12;
  static constexpr uint16_t kRaise = 2;
  static constexpr uint16_t kLowest = 6;
  static constexpr uint16_t kHighest = 18;
  static constexpr uint16_t kFirstFigure = 10011;  // 10012 for the second choice

  explicit CharacterCreation(uint32_t seed);

  // 3 to 15 ASCII letters.
  static bool IsValidName(std::string_view name);

  // The start's character made new: the figure of the choice (any choice
  // but 0 is the second), level 1, no experience, statistics rolled.
  CharacterRecord NewCharacter(CharacterRecord start, const Counts& counts, uint8_t choice);
  // Rolls the seven attributes, the hit points and the mana again.
  void Roll(CharacterRecord& c, const Counts& counts);

  // The account's last created character, until it is played or deleted.
  struct Fresh {
    std::string name;
    Counts counts{};
  };
  void Remember(std::string_view account, std::string_view name, const Counts& counts);
  std::optional<Fresh> FreshOf(std::string_view account) const;
  // The character played or deleted: it is rolled no more.
  void Forget(std::string_view name);

 private:
  Random random_;
  std::map<std::string, Fresh> fresh_;  // by the lowered account name
};
