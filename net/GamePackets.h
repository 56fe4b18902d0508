#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "net/PacketFields.h"

// What the server sends in the game, for the packet dispatcher; the lists
// that boxes read are in BoxListPackets.h.
namespace game_packets {

// W x, W y, W world.
template <uint16_t Type>
struct WorldPosition {
  static constexpr uint16_t kType = Type;
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t world = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.W(r.x);
    f.W(r.y);
    f.W(r.world);
  }
  bool operator==(const WorldPosition&) const = default;
};

template <uint16_t Type>
struct LongOnly {
  static constexpr uint16_t kType = Type;
  uint32_t value = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.D(r.value);
  }
  bool operator==(const LongOnly&) const = default;
};

template <uint16_t Type>
struct ByteOnly {
  static constexpr uint16_t kType = Type;
  uint8_t value = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.B(r.value);
  }
  bool operator==(const ByteOnly&) const = default;
};

// D object id, W value.
template <uint16_t Type>
struct IdAndWord {
  static constexpr uint16_t kType = Type;
  uint32_t id = 0;
  uint16_t value = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.D(r.id);
    f.W(r.value);
  }
  bool operator==(const IdAndWord&) const = default;
};

// D id, S name.
template <uint16_t Type>
struct IdAndName {
  static constexpr uint16_t kType = Type;
  uint32_t id = 0;
  std::string name;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.D(r.id);
    f.Text(r.name);
  }
  bool operator==(const IdAndName&) const = default;
};

// W n, n x R.
template <uint16_t Type>
struct ObjectList {
  static constexpr uint16_t kType = Type;
  std::vector<ObjectRecord> objects;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.WordList(r.objects);
  }
  bool operator==(const ObjectList&) const = default;
};

// S name, B flag: a channel user or a channel, with the flag the chat box shows.
struct NamedFlag {
  std::string name;
  uint8_t flag = 0;

  static void Layout(auto& r, auto& f) {
    f.Text(r.name);
    f.B(r.flag);
  }
  bool operator==(const NamedFlag&) const = default;
};

// R: an object moved, or the own player's position.
struct ObjectMoved {
  static constexpr uint16_t kType = 1;
  ObjectRecord object;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    ObjectRecord::Layout(r.object, f);
  }
  bool operator==(const ObjectMoved&) const = default;
};

using OwnPosition = WorldPosition<9>;  // confirmation or correction of the last step
using KeepAlive = TypeOnlyPacket<10>;  // answered with 10

// B (ignored), D object id.
struct RemoveObject {
  static constexpr uint16_t kType = 11;
  uint8_t ignored = 0;
  uint32_t id = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.B(r.ignored);
    f.D(r.id);
  }
  bool operator==(const RemoveObject&) const = default;
};

// W type (remapped), D object id; the own id changes the player's own type.
struct ChangeObjectType {
  static constexpr uint16_t kType = 12;
  uint16_t wireType = 0;
  uint16_t type = 0;
  uint32_t id = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.ObjectType(r.wireType, r.type, false);
    f.D(r.id);
  }
  bool operator==(const ChangeObjectType&) const = default;
};

// Entry into the world (results 3 to 8 and 12 refuse it).
struct EnterWorld {
  static constexpr uint16_t kType = 13;
  uint8_t result = 0;
  uint32_t ownId = 0;
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t world = 0;
  uint32_t hitPoints = 0;
  uint32_t maxHitPoints = 0;
  uint16_t mana = 0;
  uint16_t maxMana = 0;
  ExperienceValue experience;
  ExperienceValue nextLevel;
  Attributes<uint16_t> base{};
  GameTime time;
  uint32_t money = 0;
  uint16_t level = 0;
  ExperienceValue currentLevel;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.B(r.result);
    f.D(r.ownId);
    f.W(r.x);
    f.W(r.y);
    f.W(r.world);
    f.D(r.hitPoints);
    f.D(r.maxHitPoints);
    f.W(r.mana);
    f.W(r.maxMana);
    ExperienceValue::Layout(r.experience, f);
    ExperienceValue::Layout(r.nextLevel, f);
    for (auto& v : r.base) f.W(v);
    GameTime::Layout(r.time, f);
    f.D(r.money);
    f.W(r.level);
    ExperienceValue::Layout(r.currentLevel, f);
  }
  bool operator==(const EnterWorld&) const = default;
};

using ObjectsInView = ObjectList<16>;

struct BackpackEntry {
  uint16_t appearance = 0;
  uint32_t itemId = 0;

  static void Layout(auto& r, auto& f) {
    f.W(r.appearance);
    f.D(r.itemId);
  }
  bool operator==(const BackpackEntry&) const = default;
};

// Backpack contents: B open (1 opens the backpack box), D (ignored), W n,
// n x (W appearance, D item id).
struct Backpack {
  static constexpr uint16_t kType = 18;
  uint8_t open = 0;
  uint32_t ignored = 0;
  std::vector<BackpackEntry> items;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.B(r.open);
    f.D(r.ignored);
    f.WordList(r.items);
  }
  bool operator==(const Backpack&) const = default;
};

struct EquipmentEntry {
  uint32_t itemId = 0;  // 0: nothing worn there
  uint16_t appearance = 0;
  std::string name;

  static void Layout(auto& r, auto& f) {
    f.D(r.itemId);
    f.W(r.appearance);
    f.Text(r.name);
  }
  bool operator==(const EquipmentEntry&) const = default;
};

// Equipment: always 13 entries, for these positions in this order; the
// positions 5, 10 and 13 are never used.
struct Equipment {
  static constexpr uint16_t kType = 19;
  static constexpr std::array<int, 13> kPositionOrder = {0, 2, 3, 4, 6, 7, 8, 9, 11, 12, 14, 15, 1};
  std::array<EquipmentEntry, 16> positions;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    for (int position : kPositionOrder) EquipmentEntry::Layout(r.positions[position], f);
  }
  bool operator==(const Equipment&) const = default;
};

using NoEffect21 = TypeOnlyPacket<21>;

// Overhead speech: D object id, B facing, D colour (not used), S text
// (length read signed).
struct Speech {
  static constexpr uint16_t kType = 27;
  uint32_t id = 0;
  uint8_t facing = 0;
  uint32_t color = 0;
  std::string text;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.D(r.id);
    f.B(r.facing);
    f.D(r.color);
    f.SignedText(r.text);
  }
  bool operator==(const Speech&) const = default;
};

// S name, D (ignored), S text; both lengths read signed.
struct Shout {
  static constexpr uint16_t kType = 28;
  std::string name;
  uint32_t ignored = 0;
  std::string text;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.SignedText(r.name);
    f.D(r.ignored);
    f.SignedText(r.text);
  }
  bool operator==(const Shout&) const = default;
};

// S sender name, S text; both lengths read signed.
struct Page {
  static constexpr uint16_t kType = 29;
  std::string sender;
  std::string text;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.SignedText(r.sender);
    f.SignedText(r.text);
  }
  bool operator==(const Page&) const = default;
};

using HitPoints = LongOnly<33>;
using TextOffset = IdAndWord<34>;  // where an object's overhead text starts

// D object id, S name (length read signed).
struct ObjectName {
  static constexpr uint16_t kType = 35;
  uint32_t id = 0;
  std::string name;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.D(r.id);
    f.SignedText(r.name);
  }
  bool operator==(const ObjectName&) const = default;
};

using ForgetTarget = TypeOnlyPacket<36>;

// W level, then the next-level threshold.
struct LevelReached {
  static constexpr uint16_t kType = 37;
  uint16_t level = 0;
  ExperienceValue nextLevel;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.W(r.level);
    ExperienceValue::Layout(r.nextLevel, f);
  }
  bool operator==(const LevelReached&) const = default;
};

using MenuCode = ByteOnly<38>;  // code 0: back to the main menu

struct SkillEntry {
  uint16_t id = 0;
  uint8_t useKind = 0;  // 0 passive, 1 at once, 2 on a tile, 3 on a unit
  uint16_t value = 0;
  std::string name;

  static void Layout(auto& r, auto& f) {
    f.W(r.id);
    f.B(r.useKind);
    f.W(r.value);
    f.Text(r.name);
  }
  bool operator==(const SkillEntry&) const = default;
};

// W n, n x (W skill id, B use kind, W value, S name).
struct SkillList {
  static constexpr uint16_t kType = 39;
  std::vector<SkillEntry> skills;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.WordList(r.skills);
  }
  bool operator==(const SkillList&) const = default;
};

struct Statistics {
  static constexpr uint16_t kType = 43;
  uint32_t hitPoints = 0;
  uint32_t maxHitPoints = 0;
  uint16_t mana = 0;
  uint16_t maxMana = 0;
  ExperienceValue experience;
  uint16_t statistic = 0;  // shown only by the statistics box
  Attributes<uint16_t> current{};
  uint16_t attributePoints = 0;  // still to spend
  Attributes<uint16_t> base{};
  uint16_t level = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.D(r.hitPoints);
    f.D(r.maxHitPoints);
    f.W(r.mana);
    f.W(r.maxMana);
    ExperienceValue::Layout(r.experience, f);
    f.W(r.statistic);
    for (auto& v : r.current) f.W(v);
    f.W(r.attributePoints);
    for (auto& v : r.base) f.W(v);
    f.W(r.level);
  }
  bool operator==(const Statistics&) const = default;
};

struct ExperienceGained {
  static constexpr uint16_t kType = 44;
  ExperienceValue experience;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    ExperienceValue::Layout(r.experience, f);
  }
  bool operator==(const ExperienceGained&) const = default;
};

struct TimeOfDay {
  static constexpr uint16_t kType = 45;
  GameTime time;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    GameTime::Layout(r.time, f);
  }
  bool operator==(const TimeOfDay&) const = default;
};

// After entering or teleporting: B (ignored), W (ignored), W n, n x R.
struct ObjectsAround {
  static constexpr uint16_t kType = 46;
  uint8_t ignoredByte = 0;
  uint16_t ignoredWord = 0;
  std::vector<ObjectRecord> objects;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.B(r.ignoredByte);
    f.W(r.ignoredWord);
    f.WordList(r.objects);
  }
  bool operator==(const ObjectsAround&) const = default;
};

using Lightning = TypeOnlyPacket<47>;
using NoEffect48 = TypeOnlyPacket<48>;

// S channel, S sender name, S text; all lengths read signed.
struct ChannelMessage {
  static constexpr uint16_t kType = 49;
  std::string channel;
  std::string sender;
  std::string text;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.SignedText(r.channel);
    f.SignedText(r.sender);
    f.SignedText(r.text);
  }
  bool operator==(const ChannelMessage&) const = default;
};

// S channel, W n, n x (S name, B flag).
struct ChannelUsers {
  static constexpr uint16_t kType = 50;
  std::string channel;
  std::vector<NamedFlag> users;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.Text(r.channel);
    f.WordList(r.users);
  }
  bool operator==(const ChannelUsers&) const = default;
};

using Money = LongOnly<53>;
using Teleport = WorldPosition<57>;
using ItemName = IdAndName<59>;  // name of a carried item
using RepeatObjectRequest = TypeOnlyPacket<60>;

// W duration in tenths of a second, W (ignored), S text.
struct TimedMessage {
  static constexpr uint16_t kType = 63;
  uint16_t duration = 0;
  uint16_t ignored = 0;
  std::string text;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.W(r.duration);
    f.W(r.ignored);
    f.Text(r.text);
  }
  bool operator==(const TimedMessage&) const = default;
};

struct SpellEffect {
  static constexpr uint16_t kType = 64;
  uint16_t effect = 0;
  uint32_t casterId = 0;
  uint32_t targetId = 0;
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t x2 = 0;
  uint16_t y2 = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.W(r.effect);
    f.D(r.casterId);
    f.D(r.targetId);
    f.W(r.x);
    f.W(r.y);
    f.W(r.x2);
    f.W(r.y2);
  }
  bool operator==(const SpellEffect&) const = default;
};

struct Mana {
  static constexpr uint16_t kType = 67;
  int16_t mana = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.W(r.mana);
  }
  bool operator==(const Mana&) const = default;
};

// D object id, 8 x W appearance values worn.
struct WornAppearance {
  static constexpr uint16_t kType = 68;
  uint32_t id = 0;
  std::array<uint16_t, 8> appearance{};

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.D(r.id);
    for (auto& a : r.appearance) f.W(a);
  }
  bool operator==(const WornAppearance&) const = default;
};

// W (ignored), D object id, B light, B (ignored), B status.
struct LightAndStatus {
  static constexpr uint16_t kType = 69;
  uint16_t ignoredWord = 0;
  uint32_t id = 0;
  uint8_t light = 0;
  uint8_t ignoredByte = 0;
  uint8_t status = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.W(r.ignoredWord);
    f.D(r.id);
    f.B(r.light);
    f.B(r.ignoredByte);
    f.B(r.status);
  }
  bool operator==(const LightAndStatus&) const = default;
};

// The event: 24 struck by the player, 11 vanished, 68 nothing, else a hit.
using ObjectEvent = IdAndWord<70>;

struct FunctionKeyAnswer {
  static constexpr uint16_t kType = 73;
  uint16_t code = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.W(r.code);
  }
  bool operator==(const FunctionKeyAnswer&) const = default;
};

// W n, n x (S channel, B flag).
struct ChannelList {
  static constexpr uint16_t kType = 75;
  std::vector<NamedFlag> channels;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.WordList(r.channels);
  }
  bool operator==(const ChannelList&) const = default;
};

struct GroupMember {
  uint32_t id = 0;
  uint16_t number = 0;
  uint16_t hitPointPercent = 0;
  uint8_t leader = 0;
  std::string name;

  static void Layout(auto& r, auto& f) {
    f.D(r.id);
    f.W(r.number);
    f.W(r.hitPointPercent);
    f.B(r.leader);
    f.Text(r.name);
  }
  bool operator==(const GroupMember&) const = default;
};

// B auto-share, W n, n x members.
struct GroupMembers {
  static constexpr uint16_t kType = 76;
  uint8_t autoShare = 0;
  std::vector<GroupMember> members;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.B(r.autoShare);
    f.WordList(r.members);
  }
  bool operator==(const GroupMembers&) const = default;
};

using GroupInvitation = IdAndName<78>;  // the inviter
using LeftGroup = TypeOnlyPacket<80>;
using GroupDisbanded = TypeOnlyPacket<82>;
using MemberHitPoints = IdAndWord<87>;  // a member's hit-point percentage
using AutoShare = ByteOnly<88>;

// Where the two sides of a blow stand.
struct BlowPositions {
  uint16_t attackerX = 0;
  uint16_t attackerY = 0;
  uint16_t defenderX = 0;
  uint16_t defenderY = 0;

  static void Layout(auto& r, auto& f) {
    f.W(r.attackerX);
    f.W(r.attackerY);
    f.W(r.defenderX);
    f.W(r.defenderY);
  }
  bool operator==(const BlowPositions&) const = default;
};

// A melee blow: D attacker, D defender, B, B (both ignored), B defender
// status, the attacker's x and y, the defender's x and y.
struct MeleeBlow {
  static constexpr uint16_t kType = 10001;
  uint32_t attackerId = 0;
  uint32_t defenderId = 0;
  uint8_t ignored1 = 0;
  uint8_t ignored2 = 0;
  uint8_t defenderStatus = 0;
  BlowPositions at;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.D(r.attackerId);
    f.D(r.defenderId);
    f.B(r.ignored1);
    f.B(r.ignored2);
    f.B(r.defenderStatus);
    BlowPositions::Layout(r.at, f);
  }
  bool operator==(const MeleeBlow&) const = default;
};

// A ranged blow: D attacker, D defender, the attacker's and the defender's x, y.
struct RangedBlow {
  static constexpr uint16_t kType = 10002;
  uint32_t attackerId = 0;
  uint32_t defenderId = 0;
  BlowPositions at;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.D(r.attackerId);
    f.D(r.defenderId);
    BlowPositions::Layout(r.at, f);
  }
  bool operator==(const RangedBlow&) const = default;
};

struct SkillResult {
  static constexpr uint16_t kType = 10003;
  uint16_t skill = 0;
  uint16_t result = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.W(r.skill);
    f.W(r.result);
  }
  bool operator==(const SkillResult&) const = default;
};

// R of one object added; type 0 reads as 274.
struct ObjectAdded {
  static constexpr uint16_t kType = 10004;
  ObjectRecord object;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    ObjectRecord::Layout(r.object, f, true);
  }
  bool operator==(const ObjectAdded&) const = default;
};

// Every layout of the game but the box lists.
using All =
    std::tuple<ObjectMoved, OwnPosition, KeepAlive, RemoveObject, ChangeObjectType, EnterWorld,
               ObjectsInView, Backpack, Equipment, NoEffect21, Speech, Shout, Page, HitPoints,
               TextOffset, ObjectName, ForgetTarget, LevelReached, MenuCode, SkillList, Statistics,
               ExperienceGained, TimeOfDay, ObjectsAround, Lightning, NoEffect48, ChannelMessage,
               ChannelUsers, Money, Teleport, ItemName, RepeatObjectRequest, TimedMessage,
               SpellEffect, Mana, WornAppearance, LightAndStatus, ObjectEvent, FunctionKeyAnswer,
               ChannelList, GroupMembers, GroupInvitation, LeftGroup, GroupDisbanded,
               MemberHitPoints, AutoShare, MeleeBlow, RangedBlow, SkillResult, ObjectAdded>;

}  // namespace game_packets
