/*
 * Rolls the statistics of new characters and remembers, for each account, the last one created
 * with the answers it was made from. NewCharacter resets the start's character and rolls it; the
 * remembered answers let a caller pass them to Roll again later, until Forget drops the entry.
 */
#include "server/CharacterCreation.h"

#include <algorithm>
#include <initializer_list>

#include "platform/AsciiCase.h"

namespace {

// The attributes (1 to 7) each count of packet 25 raises: positions 4
// (intelligence, wisdom), 3 (dexterity), 1 (strength, constitution), 2
// (charisma) and 5 (luck) of the answers.
const std::array<std::initializer_list<int>, 5> kRaised = {{{4, 5}, {2}, {1, 3}, {6}, {7}}};

// Attribute numbers count from 1, so each index into the attributes is one less.
constexpr int kConstitution = 3, kIntelligence = 4, kWisdom = 5;

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

CharacterCreation::CharacterCreation(uint32_t seed) : random_(kRollLowest, kRollHighest, seed) {}

bool CharacterCreation::IsValidName(std::string_view name) {
  return name.size() >= kMinNameLength && name.size() <= kMaxNameLength &&
         std::all_of(name.begin(), name.end(), IsAsciiLetter);
}

CharacterRecord CharacterCreation::NewCharacter(CharacterRecord start, const Counts& counts,
                                                uint8_t choice) {
  start.figure = static_cast<uint16_t>(kFirstFigure + (choice != 0));
  start.level = 1;
  start.experience = 0;
  Roll(start, counts);
  return start;
}

void CharacterCreation::Roll(CharacterRecord& c, const Counts& counts) {
  std::array<int, 7> values{};
  // All seven are drawn afresh, so a new roll does not build on the old values.
  for (int& value : values) value = static_cast<int>(random_.Draw());
  // A roll of 9 in strength with three answers at position 1 gives 9 + 3 x 2 = 15; with six it
  // would be 21 and is held to 18.
  for (size_t i = 0; i < counts.size(); ++i)
    for (int attribute : kRaised[i]) values[size_t(attribute - 1)] += kRaise * counts[i];
  for (size_t a = 0; a < values.size(); ++a)
    c.attributes[a] = static_cast<uint16_t>(std::clamp<int>(values[a], kLowest, kHighest));
  // Taken from the clamped values, so it must follow the loop above: constitution 6 to 18 gives 64
  // to 112 hit points.
  c.maxHitPoints = 40u + 4u * c.attributes[kConstitution - 1];
  c.hitPoints = c.maxHitPoints;
  c.maxMana =
      static_cast<uint16_t>(20 + 2 * (c.attributes[kIntelligence - 1] + c.attributes[kWisdom - 1]));
  c.mana = c.maxMana;
}

void CharacterCreation::Remember(std::string_view account, std::string_view name,
                                 const Counts& counts) {
  // Replaces the account's earlier entry, so one character per account can be rolled again.
  fresh_[platform::AsciiLowered(account)] = {std::string(name), counts};
}

std::optional<CharacterCreation::Fresh> CharacterCreation::FreshOf(std::string_view account) const {
  const auto it = fresh_.find(platform::AsciiLowered(account));
  if (it == fresh_.end()) return std::nullopt;
  return it->second;
}

void CharacterCreation::Forget(std::string_view name) {
  // The map goes by account and the caller has a character's name, so all entries are looked
  // through.
  std::erase_if(fresh_, [name](const auto& entry) {
    return platform::EqualsIgnoringAsciiCase(entry.second.name, name);
  });
}
