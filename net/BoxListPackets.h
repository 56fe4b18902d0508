#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "net/PacketFields.h"

// The server's lists that the boxes read: the skill box (40, 55), the trade
// box (41, 56), the player list (51) and the spellbook (62).
namespace game_packets {

struct TrainerSkill {
  uint8_t skipped = 0;
  uint16_t skillId = 0;
  uint16_t value = 0;
  uint16_t maximum = 0;
  uint32_t cost = 0;  // money per point
  std::string name;

  static void Layout(auto& r, auto& f) {
    f.B(r.skipped);
    f.W(r.skillId);
    f.W(r.value);
    f.W(r.maximum);
    f.D(r.cost);
    f.Text(r.name);
  }
  bool operator==(const TrainerSkill&) const = default;
};

// A trainer's offer of the player's skills: W points, W n, n x skills.
struct TrainerSkills {
  static constexpr uint16_t kType = 40;
  uint16_t points = 0;
  std::vector<TrainerSkill> skills;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.W(r.points);
    f.WordList(r.skills);
  }
  bool operator==(const TrainerSkills&) const = default;
};

struct MerchantItem {
  uint16_t itemId = 0;
  uint16_t skipped = 0;
  uint32_t price = 0;
  uint8_t flag = 0;
  std::string name;

  static void Layout(auto& r, auto& f) {
    f.W(r.itemId);
    f.W(r.skipped);
    f.D(r.price);
    f.B(r.flag);
    f.Text(r.name);
  }
  bool operator==(const MerchantItem&) const = default;
};

// What a merchant sells: D money, W n, n x items.
struct MerchantOffer {
  static constexpr uint16_t kType = 41;
  uint32_t money = 0;
  std::vector<MerchantItem> items;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.D(r.money);
    f.WordList(r.items);
  }
  bool operator==(const MerchantOffer&) const = default;
};

struct PlayerEntry {
  std::string user;
  std::string second;  // shown as the server sends it

  static void Layout(auto& r, auto& f) {
    f.Text(r.user);
    f.Text(r.second);
  }
  bool operator==(const PlayerEntry&) const = default;
};

// The players online: W n, n x (S user, S second text).
struct PlayerList {
  static constexpr uint16_t kType = 51;
  std::vector<PlayerEntry> players;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.WordList(r.players);
  }
  bool operator==(const PlayerList&) const = default;
};

struct LearnableSkill {
  int8_t colorFlag = 0;
  uint16_t skillId = 0;
  uint32_t cost = 0;
  std::string name;

  static void Layout(auto& r, auto& f) {
    f.B(r.colorFlag);
    f.W(r.skillId);
    f.D(r.cost);
    f.Text(r.name);
  }
  bool operator==(const LearnableSkill&) const = default;
};

// Skills to learn from a trainer: W points, W n, n x skills.
struct SkillsToLearn {
  static constexpr uint16_t kType = 55;
  uint16_t points = 0;
  std::vector<LearnableSkill> skills;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.W(r.points);
    f.WordList(r.skills);
  }
  bool operator==(const SkillsToLearn&) const = default;
};

struct PurchaseItem {
  uint32_t itemId = 0;
  uint16_t skipped = 0;
  uint32_t price = 0;
  std::string name;

  static void Layout(auto& r, auto& f) {
    f.D(r.itemId);
    f.W(r.skipped);
    f.D(r.price);
    f.Text(r.name);
  }
  bool operator==(const PurchaseItem&) const = default;
};

// What a merchant buys from the player: D money, W n, n x items.
struct PurchaseOffer {
  static constexpr uint16_t kType = 56;
  uint32_t money = 0;
  std::vector<PurchaseItem> items;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.D(r.money);
    f.WordList(r.items);
  }
  bool operator==(const PurchaseOffer&) const = default;
};

// W spell id; an entry whose id is 0 ends there, else B target type, W
// value, S name.
struct SpellEntry {
  uint16_t spellId = 0;
  uint8_t targetType = 0;
  uint16_t value = 0;
  std::string name;

  static void Layout(auto& r, auto& f) {
    f.W(r.spellId);
    if (r.spellId == 0) return;
    f.B(r.targetType);
    f.W(r.value);
    f.Text(r.name);
  }
  bool operator==(const SpellEntry&) const = default;
};

// B open, W mana, W maximum mana, W n, n x spells.
struct SpellList {
  static constexpr uint16_t kType = 62;
  uint8_t open = 0;
  uint16_t mana = 0;
  uint16_t maxMana = 0;
  std::vector<SpellEntry> spells;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.B(r.open);
    f.W(r.mana);
    f.W(r.maxMana);
    f.WordList(r.spells);
  }
  bool operator==(const SpellList&) const = default;
};

// Every box list.
using BoxLists =
    std::tuple<TrainerSkills, SkillsToLearn, MerchantOffer, PurchaseOffer, PlayerList, SpellList>;

}  // namespace game_packets
