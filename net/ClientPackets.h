#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "net/PacketFields.h"
#include "net/ResendClass.h"

// The packets the client sends to the server, one record per layout, each with
// the resend class the catalogue gives its type (the connection sends by its
// own table, ResendClass::ForType; the two agree).
namespace client_packets {

inline constexpr ResendClass kOnce = ResendClass::Once();
inline constexpr ResendClass kFast = ResendClass::Fast();      // 14 x 500
inline constexpr ResendClass kMedium = ResendClass::Medium();  // 7 x 1000
inline constexpr ResendClass kLogin = ResendClass::Login();    // 10 x 2000

template <uint16_t Type, ResendClass Resend>
struct TypeOnly : TypeOnlyPacket<Type> {
  static constexpr ResendClass kResend = Resend;
};

// One walking step; the type is the direction: 1 up, 2 up-right, 3 right, 4
// down-right, 5 down, 6 down-left, 7 left, 8 up-left.
struct Step {
  static constexpr uint16_t kFirstType = 1;
  static constexpr uint16_t kLastType = 8;
  static constexpr ResendClass kResend = kOnce;
  uint16_t direction = kFirstType;

  // The tile a step of `direction` moves by, x to the right and y down;
  // (0, 0) for a value that is no direction.
  struct Offset {
    int32_t dx = 0;
    int32_t dy = 0;
  };
  static constexpr Offset OffsetOf(uint32_t direction) {
    constexpr Offset kOffsets[] = {{0, 0}, {0, -1}, {1, -1}, {1, 0},  {1, 1},
                                   {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
    return direction <= kLastType ? kOffsets[direction] : Offset{};
  }

  static void Layout(auto& r, auto& f) {
    if constexpr (requires { f.TypeIn(r.direction, kFirstType, kLastType); })
      f.TypeIn(r.direction, kFirstType, kLastType);
    else
      f.Type(r.direction);
  }
  bool operator==(const Step&) const = default;
};

// W x, W y, D id: an object or item at a tile.
template <uint16_t Type, ResendClass Resend>
struct TileAndId {
  static constexpr uint16_t kType = Type;
  static constexpr ResendClass kResend = Resend;
  uint16_t x = 0;
  uint16_t y = 0;
  uint32_t id = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.W(r.x);
    f.W(r.y);
    f.D(r.id);
  }
  bool operator==(const TileAndId&) const = default;
};

// D id, W x, W y: an object and where the client sees it.
template <uint16_t Type, ResendClass Resend>
struct IdAtTile {
  static constexpr uint16_t kType = Type;
  static constexpr ResendClass kResend = Resend;
  uint32_t id = 0;
  uint16_t x = 0;
  uint16_t y = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.D(r.id);
    f.W(r.x);
    f.W(r.y);
  }
  bool operator==(const IdAtTile&) const = default;
};

// W spell or skill, W x, W y, D target id (0 where not needed).
template <uint16_t Type, ResendClass Resend>
struct ActionAtTarget {
  static constexpr uint16_t kType = Type;
  static constexpr ResendClass kResend = Resend;
  uint16_t action = 0;
  uint16_t x = 0;
  uint16_t y = 0;
  uint32_t targetId = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.W(r.action);
    f.W(r.x);
    f.W(r.y);
    f.D(r.targetId);
  }
  bool operator==(const ActionAtTarget&) const = default;
};

template <uint16_t Type, ResendClass Resend>
struct IdOnly {
  static constexpr uint16_t kType = Type;
  static constexpr ResendClass kResend = Resend;
  uint32_t id = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.D(r.id);
  }
  bool operator==(const IdOnly&) const = default;
};

template <uint16_t Type, ResendClass Resend, uint8_t Default = 0>
struct ByteOnly {
  static constexpr uint16_t kType = Type;
  static constexpr ResendClass kResend = Resend;
  uint8_t value = Default;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.B(r.value);
  }
  bool operator==(const ByteOnly&) const = default;
};

template <uint16_t Type, ResendClass Resend>
struct WordOnly {
  static constexpr uint16_t kType = Type;
  static constexpr ResendClass kResend = Resend;
  uint16_t value = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.W(r.value);
  }
  bool operator==(const WordOnly&) const = default;
};

// s character name.
template <uint16_t Type>
struct CharacterName {
  static constexpr uint16_t kType = Type;
  static constexpr ResendClass kResend = kMedium;
  std::string name;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.ShortText(r.name);
  }
  bool operator==(const CharacterName&) const = default;
};

// S channel.
template <uint16_t Type, ResendClass Resend>
struct Channel {
  static constexpr uint16_t kType = Type;
  static constexpr ResendClass kResend = Resend;
  std::string channel;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.Text(r.channel);
  }
  bool operator==(const Channel&) const = default;
};

// S, S: a channel or recipient and a text or password.
template <uint16_t Type>
struct TwoTexts {
  static constexpr uint16_t kType = Type;
  static constexpr ResendClass kResend = kMedium;
  std::string first;
  std::string second;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.Text(r.first);
    f.Text(r.second);
  }
  bool operator==(const TwoTexts&) const = default;
};

// W id, W amount: a skill and its points, or an item and its quantity.
struct IdAndAmount {
  uint16_t id = 0;
  uint16_t amount = 0;

  static void Layout(auto& r, auto& f) {
    f.W(r.id);
    f.W(r.amount);
  }
  bool operator==(const IdAndAmount&) const = default;
};

// W x, W y, D target id, W n, n x (W id, W amount): training or buying from
// the selected trainer or merchant.
template <uint16_t Type>
struct AmountsForTarget {
  static constexpr uint16_t kType = Type;
  static constexpr ResendClass kResend = kMedium;
  uint16_t x = 0;
  uint16_t y = 0;
  uint32_t targetId = 0;
  std::vector<IdAndAmount> entries;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.W(r.x);
    f.W(r.y);
    f.D(r.targetId);
    f.WordList(r.entries);
  }
  bool operator==(const AmountsForTarget&) const = default;
};

// W n, n x D item id.
template <uint16_t Type>
struct ItemIds {
  static constexpr uint16_t kType = Type;
  static constexpr ResendClass kResend = kOnce;
  std::vector<uint32_t> itemIds;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.WordList(r.itemIds);
  }
  bool operator==(const ItemIds&) const = default;
};

using PositionRequest = TypeOnly<9, kOnce>;
using KeepAliveAnswer = TypeOnly<10, kOnce>;
using Act = TileAndId<11, kFast>;       // act on a map object
using DropItem = TileAndId<12, kFast>;  // the item's id, dropped on the tile
using EnterGame = CharacterName<13>;

// Logging in: s account, s password, W client version, W 0.
struct Login {
  static constexpr uint16_t kType = 14;
  static constexpr ResendClass kResend = kLogin;
  std::string account;
  std::string password;
  uint16_t version = 0;
  uint16_t reserved = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.ShortText(r.account);
    f.ShortText(r.password);
    f.W(r.version);
    f.W(r.reserved);
  }
  bool operator==(const Login&) const = default;
};

using DeleteCharacter = CharacterName<15>;

// The own position after a corrected step: B last direction, W x, W y.
struct PositionReport {
  static constexpr uint16_t kType = 16;
  static constexpr ResendClass kResend = kOnce;
  uint8_t direction = 0;
  uint16_t x = 0;
  uint16_t y = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.B(r.direction);
    f.W(r.x);
    f.W(r.y);
  }
  bool operator==(const PositionReport&) const = default;
};

using BackpackRequest = WordOnly<18, kMedium>;  // W 0
using EquipmentRequest = TypeOnly<19, kMedium>;
using LeaveGame = TypeOnly<20, kFast>;
using Equip = IdOnly<21, kMedium>;      // the item's id
using TakeOff = ByteOnly<22, kMedium>;  // the equipment position
using Use = TileAndId<23, kFast>;       // x = y = 0 for carried items
using Attack = TileAndId<24, kOnce>;

// Creating a character: 5 x B answer counts, B figure choice, s name.
struct CreateCharacter {
  static constexpr uint16_t kType = 25;
  static constexpr ResendClass kResend = kMedium;
  std::array<uint8_t, 5> answers{};
  uint8_t figure = 0;
  std::string name;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    for (auto& answer : r.answers) f.B(answer);
    f.B(r.figure);
    f.ShortText(r.name);
  }
  bool operator==(const CreateCharacter&) const = default;
};

using CharacterListRequest = TypeOnly<26, kMedium>;

// Saying: D own id, B 0, D text colour, S text.
struct Say {
  static constexpr uint16_t kType = 27;
  static constexpr ResendClass kResend = kMedium;
  uint32_t ownId = 0;
  uint8_t reserved = 0;
  uint32_t color = 0;
  std::string text;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.D(r.ownId);
    f.B(r.reserved);
    f.D(r.color);
    f.Text(r.text);
  }
  bool operator==(const Say&) const = default;
};

// Shouting: S own name, D text colour, S text.
struct Shout {
  static constexpr uint16_t kType = 28;
  static constexpr ResendClass kResend = kMedium;
  std::string ownName;
  uint32_t color = 0;
  std::string text;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.Text(r.ownName);
    f.D(r.color);
    f.Text(r.text);
  }
  bool operator==(const Shout&) const = default;
};

using Page = TwoTexts<29>;  // recipient, text

// Talking to the selected target: W x, W y, D target id, B facing, D colour, S text.
struct Talk {
  static constexpr uint16_t kType = 30;
  static constexpr ResendClass kResend = kMedium;
  uint16_t x = 0;
  uint16_t y = 0;
  uint32_t targetId = 0;
  uint8_t facing = 0;
  uint32_t color = 0;
  std::string text;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.W(r.x);
    f.W(r.y);
    f.D(r.targetId);
    f.B(r.facing);
    f.D(r.color);
    f.Text(r.text);
  }
  bool operator==(const Talk&) const = default;
};

using Reroll = TypeOnly<31, kMedium>;
using CastSpell = ActionAtTarget<32, kFast>;

// The target's next text: D target id, W target text position.
struct NextTextRequest {
  static constexpr uint16_t kType = 34;
  static constexpr ResendClass kResend = kMedium;
  uint32_t targetId = 0;
  uint16_t textPosition = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.D(r.targetId);
    f.W(r.textPosition);
  }
  bool operator==(const NextTextRequest&) const = default;
};

using NameRequest = IdAtTile<35, kMedium>;
using TargetOutOfRange = IdAtTile<36, kMedium>;
using SkillListRequest = TypeOnly<39, kMedium>;
using TrainSkills = AmountsForTarget<40>;  // skill, points
using Buy = AmountsForTarget<41>;          // item, quantity
using UseSkill = ActionAtTarget<42, kFast>;
using StatisticsRequest = TypeOnly<43, kMedium>;
using TimeRequest = TypeOnly<45, kMedium>;
using Ready = TypeOnly<46, kMedium>;  // ask for the objects around
using JoinChannel = TwoTexts<48>;     // channel, password
using ChannelMessage = TwoTexts<49>;  // channel, text
using ChannelUsersRequest = Channel<50, kMedium>;
using PlayerListRequest = TypeOnly<51, kMedium>;

// Learning a skill from the selected trainer: W x, W y, D trainer id, W skill.
struct LearnSkill {
  static constexpr uint16_t kType = 55;
  static constexpr ResendClass kResend = kOnce;
  uint16_t x = 0;
  uint16_t y = 0;
  uint32_t trainerId = 0;
  uint16_t skill = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.W(r.x);
    f.W(r.y);
    f.D(r.trainerId);
    f.W(r.skill);
  }
  bool operator==(const LearnSkill&) const = default;
};

// Selling to the selected merchant: W x, W y, D merchant id, D item id.
struct Sell {
  static constexpr uint16_t kType = 56;
  static constexpr ResendClass kResend = kOnce;
  uint16_t x = 0;
  uint16_t y = 0;
  uint32_t merchantId = 0;
  uint32_t itemId = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.W(r.x);
    f.W(r.y);
    f.D(r.merchantId);
    f.D(r.itemId);
  }
  bool operator==(const Sell&) const = default;
};

// The points added to attributes 1 to 7.
struct CommitAttributes {
  static constexpr uint16_t kType = 58;
  static constexpr ResendClass kResend = kMedium;
  Attributes<uint8_t> points{};

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    for (auto& p : r.points) f.B(p);
  }
  bool operator==(const CommitAttributes&) const = default;
};

using ItemDescriptionRequest = IdOnly<59, kMedium>;
using TimeRequestCompanion = TypeOnly<60, kMedium>;  // sent right after 45

using SpellListRequest = ByteOnly<62, kMedium, 1>;  // B 1

using MessageOfTheDayRequest = TypeOnly<66, kLogin>;
using InfoRequest = IdAtTile<68, kMedium>;  // objects of types 10011 and 10012
using UnknownCombatant = IdAtTile<71, kOnce>;
using FunctionKeyQuery = WordOnly<72, kOnce>;  // 240, 241 or 244
// The function keys' queries, which the server's answer (73) carries back:
// what is in this place (F3), who is near (F2), what there is to find (F4).
inline constexpr uint16_t kQueryPlace = 240;
inline constexpr uint16_t kQueryNear = 241;
inline constexpr uint16_t kQueryFind = 244;
using LeaveChannel = Channel<74, kOnce>;
using ChannelListRequest = TypeOnly<75, kOnce>;
using GroupInvite = IdAtTile<78, kOnce>;
using AcceptInvitation = TypeOnly<79, kOnce>;
using LeaveGroup = TypeOnly<80, kOnce>;  // also declines an invitation
using ExpelMember = IdOnly<81, kOnce>;
using BackpackClosed = TypeOnly<83, kOnce>;
using DropItems = ItemIds<84>;
using DestroyItems = ItemIds<85>;

// Listening to a channel or not: S channel, B listen.
struct ListenToChannel {
  static constexpr uint16_t kType = 86;
  static constexpr ResendClass kResend = kOnce;
  std::string channel;
  uint8_t listen = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.Text(r.channel);
    f.B(r.listen);
  }
  bool operator==(const ListenToChannel&) const = default;
};

using GroupAutoShare = ByteOnly<88, kOnce>;
using PagesAllowed = ByteOnly<89, kMedium>;

// Every layout the client sends.
using All =
    std::tuple<Step, PositionRequest, KeepAliveAnswer, Act, DropItem, EnterGame, Login,
               DeleteCharacter, PositionReport, BackpackRequest, EquipmentRequest, LeaveGame, Equip,
               TakeOff, Use, Attack, CreateCharacter, CharacterListRequest, Say, Shout, Page, Talk,
               Reroll, CastSpell, NextTextRequest, NameRequest, TargetOutOfRange, SkillListRequest,
               TrainSkills, Buy, UseSkill, StatisticsRequest, TimeRequest, Ready, JoinChannel,
               ChannelMessage, ChannelUsersRequest, PlayerListRequest, LearnSkill, Sell,
               CommitAttributes, ItemDescriptionRequest, TimeRequestCompanion, SpellListRequest,
               MessageOfTheDayRequest, InfoRequest, UnknownCombatant, FunctionKeyQuery,
               LeaveChannel, ChannelListRequest, GroupInvite, AcceptInvitation, LeaveGroup,
               ExpelMember, BackpackClosed, DropItems, DestroyItems, ListenToChannel,
               GroupAutoShare, PagesAllowed>;

}  // namespace client_packets
