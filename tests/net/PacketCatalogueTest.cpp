/*
 * Sets the wire layouts of client, login, game and box-list packets beside their exact payload
 * bytes and checks builders and readers against them. Each row keeps its packet type inside stored
 * functions, so one parameterized test can build the bytes, read them back, read them with zeros
 * behind them and see every shorter prefix refused. Separate tests cover lengths with the high bit
 * set, limits on texts and entries, counts larger than the data, wrong types, partial reading and
 * remapped object types. A last one compares the client packets' resend classes with the
 * connection's table.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "net/BoxListPackets.h"
#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "net/LoginPackets.h"
#include "net/ResendClass.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads two hex digits at a time, with or without spaces between the pairs, so 002E and 00 2E give
// the same bytes. sscanf doesn't count %n in its result, hence the comparison with 1; %n gives the
// step to the next byte. Parsing ends silently at the first character that isn't a hex digit, so a
// typing slip shortens the packet.
Bytes Hex(const std::string& text) {
  Bytes out;
  unsigned value;
  int used;
  for (const char* p = text.c_str(); std::sscanf(p, " %2x%n", &value, &used) == 1; p += used)
    out.push_back(static_cast<uint8_t>(value));
  return out;
}

std::string ToHex(const Bytes& bytes) {
  std::string out;
  // Two digits, a space and the terminating zero.
  char cell[4];
  for (uint8_t b : bytes) {
    std::snprintf(cell, sizeof cell, "%02X ", b);
    out += cell;
  }
  return out;
}

// Leaves out the four header bytes, which play no part in a layout. Index 0 of the result is the
// high byte of the type word.
Bytes Payload(const MVNPacket& packet) {
  const Bytes& data = packet.Data();
  return Bytes(data.begin() + MVNPacket::kHeaderSize, data.end());
}

// Adds the bytes one by one because SetBuffer refuses fewer than six bytes in total, while the
// tests need payloads of every length down to none.
MVNPacket PacketOf(const Bytes& payload) {
  MVNPacket packet;
  for (uint8_t b : payload) packet.AddByte(b);
  return packet;
}

// True when reading threw the packet buffer's exception (which is deleted).
bool Refused(const std::function<void()>& read) {
  // Only MVNPacketException counts as a refusal. Another exception leaves this function and fails
  // the test, so a reader that breaks in some other way isn't taken for one that refuses.
  try {
    read();
  } catch (const MVNPacketException&) {
    return true;
  }
  return false;
}

// Bytes that a reader must refuse.
struct Malformed {
  const char* name;
  const char* hex;
  std::function<void(MVNPacket&)> read;
};

template <class Packet>
Malformed RefusedAs(const char* name, const char* hex) {
  // Packet appears in no parameter, so each caller has to name it. The value read is dropped,
  // since only the throw matters.
  return {name, hex, [](MVNPacket& p) { ReadPacket<Packet>(p); }};
}

void ExpectRefused(const std::vector<Malformed>& cases) {
  for (const Malformed& c : cases) {
    MVNPacket p = PacketOf(Hex(c.hex));
    EXPECT_TRUE(Refused([&] { c.read(p); })) << c.name;
  }
}

// One layout of the catalogue: a record, its bytes (payload from the type
// word), the builder and the reader of the record.
struct Row {
  std::string name;
  Bytes bytes;
  // The three functions hide the packet's own type, which lets rows of different packets share one
  // vector and one test.
  std::function<Bytes()> build;
  std::function<bool(MVNPacket&)> readsTheRecord;
  // Kept apart from the comparison because a cut packet has to throw before there is a record to
  // compare.
  std::function<void(MVNPacket&)> read;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a row by its name;
// without it the parameter would be dumped as raw bytes.
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

template <class Packet>
Row Layout(std::string name, Packet record, const std::string& hex) {
  // The record is captured by copy because these functions run after this call has returned. It
  // serves both as the builder's input and as the reader's expected result, so the packet type
  // needs an equality operator.
  return {std::move(name), Hex(hex), [record] { return Payload(BuildPacket(record)); },
          [record](MVNPacket& p) { return ReadPacket<Packet>(p) == record; },
          [](MVNPacket& p) { ReadPacket<Packet>(p); }};
}

// Only wireType is written to the packet. A row must give `type` the value its reader derives,
// which can differ between packets: wire type 0 is read as 274 in ObjectAdded but stays 0 in
// ObjectMoved.
ObjectRecord Object(uint16_t x, uint16_t y, uint16_t wireType, uint16_t type, uint32_t id,
                    uint8_t light, uint8_t kind, uint8_t status) {
  return {x, y, wireType, type, id, light, kind, status};
}

// An empty equipment entry on the wire: D 0, W 0, S "".
const std::string kNoEquipment = "00 00 00 00 00 00 00 00 ";

// Position 0 comes first on the wire but position 1 comes last: the row expects Hat, eleven empty
// entries of eight bytes, then Ring, 13 entries in all. These two positions therefore expose a
// builder that writes them in index order.
game_packets::Equipment TwoWornItems() {
  game_packets::Equipment e;
  e.positions[0] = {1, 10, "Hat"};
  e.positions[1] = {2, 11, "Ring"};
  return e;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Texts have two kinds of length. EnterGame, Login, DeleteCharacter and CreateCharacter put one
// byte before them, the chat and channel packets two, so Ann is 03 41 6E 6E in EnterGame and 00 03
// 41 6E 6E in Shout. Some requests given no values here still carry bytes after the type: 00 00
// for BackpackRequest, 01 for SpellListRequest.
std::vector<Row> ClientRows() {
  using namespace client_packets;
  // A step's type word is its direction, so the two Step rows consist of nothing else. A type
  // number can mean another layout in the other direction: 00 0B is Act here and RemoveObject
  // among the game rows, so a row must use the record from the right namespace.
  return {
      Layout("Step3", Step{3}, "00 03"),
      Layout("Step8", Step{8}, "00 08"),
      Layout("PositionRequest", PositionRequest{}, "00 09"),
      Layout("KeepAliveAnswer", KeepAliveAnswer{}, "00 0A"),
      Layout("Act", Act{0x0102, 0x0304, 0x05060708}, "00 0B 01 02 03 04 05 06 07 08"),
      Layout("DropItem", DropItem{1, 2, 0x0A0B0C0D}, "00 0C 00 01 00 02 0A 0B 0C 0D"),
      Layout("EnterGame", EnterGame{"Ann"}, "00 0D 03 41 6E 6E"),
      Layout("Login", Login{"Guest", "pw", 7, 0}, "00 0E 05 47 75 65 73 74 02 70 77 00 07 00 00"),
      Layout("DeleteCharacter", DeleteCharacter{"Bo"}, "00 0F 02 42 6F"),
      Layout("PositionReport", PositionReport{4, 0x0BB8, 0x0C00}, "00 10 04 0B B8 0C 00"),
      Layout("BackpackRequest", BackpackRequest{}, "00 12 00 00"),
      Layout("EquipmentRequest", EquipmentRequest{}, "00 13"),
      Layout("LeaveGame", LeaveGame{}, "00 14"),
      Layout("Equip", Equip{0x00010203}, "00 15 00 01 02 03"),
      Layout("TakeOff", TakeOff{6}, "00 16 06"),
      Layout("Use", Use{0, 0, 0x11223344}, "00 17 00 00 00 00 11 22 33 44"),
      Layout("Attack", Attack{10, 20, 99}, "00 18 00 0A 00 14 00 00 00 63"),
      Layout("CreateCharacter", CreateCharacter{{1, 2, 3, 4, 5}, 2, "Cy"},
             "00 19 01 02 03 04 05 02 02 43 79"),
      Layout("CharacterListRequest", CharacterListRequest{}, "00 1A"),
      Layout("Say", Say{0x01020304, 0, 0x00FF8000, "Hi"},
             "00 1B 01 02 03 04 00 00 FF 80 00 00 02 48 69"),
      Layout("Shout", Shout{"Ann", 0x000000FF, "Yo"},
             "00 1C 00 03 41 6E 6E 00 00 00 FF 00 02 59 6F"),
      Layout("Page", Page{"Bo", "ok"}, "00 1D 00 02 42 6F 00 02 6F 6B"),
      Layout("Talk", Talk{5, 6, 7, 2, 0x00FFFFFF, "a"},
             "00 1E 00 05 00 06 00 00 00 07 02 00 FF FF FF 00 01 61"),
      Layout("Reroll", Reroll{}, "00 1F"),
      Layout("CastSpell", CastSpell{12, 100, 200, 0x01000000},
             "00 20 00 0C 00 64 00 C8 01 00 00 00"),
      Layout("NextTextRequest", NextTextRequest{0x0A, 3}, "00 22 00 00 00 0A 00 03"),
      Layout("NameRequest", NameRequest{0x1234, 1, 2}, "00 23 00 00 12 34 00 01 00 02"),
      Layout("TargetOutOfRange", TargetOutOfRange{9, 3, 4}, "00 24 00 00 00 09 00 03 00 04"),
      Layout("SkillListRequest", SkillListRequest{}, "00 27"),
      Layout("TrainSkills", TrainSkills{1, 2, 3, {{10, 1}, {11, 2}}},
             "00 28 00 01 00 02 00 00 00 03 00 02 00 0A 00 01 00 0B 00 02"),
      Layout("Buy", Buy{4, 5, 6, {{0x0102, 3}}}, "00 29 00 04 00 05 00 00 00 06 00 01 01 02 00 03"),
      Layout("UseSkill", UseSkill{7, 0, 0, 0}, "00 2A 00 07 00 00 00 00 00 00 00 00"),
      Layout("StatisticsRequest", StatisticsRequest{}, "00 2B"),
      Layout("TimeRequest", TimeRequest{}, "00 2D"),
      Layout("Ready", Ready{}, "00 2E"),
      Layout("JoinChannel", JoinChannel{"c", "pw"}, "00 30 00 01 63 00 02 70 77"),
      Layout("ChannelMessage", ChannelMessage{"c", "hi"}, "00 31 00 01 63 00 02 68 69"),
      Layout("ChannelUsersRequest", ChannelUsersRequest{"c"}, "00 32 00 01 63"),
      Layout("PlayerListRequest", PlayerListRequest{}, "00 33"),
      Layout("LearnSkill", LearnSkill{1, 2, 3, 4}, "00 37 00 01 00 02 00 00 00 03 00 04"),
      Layout("Sell", Sell{1, 2, 3, 0x00012345}, "00 38 00 01 00 02 00 00 00 03 00 01 23 45"),
      Layout("CommitAttributes", CommitAttributes{{1, 0, 2, 0, 0, 3, 0}},
             "00 3A 01 00 02 00 00 03 00"),
      Layout("ItemDescriptionRequest", ItemDescriptionRequest{5}, "00 3B 00 00 00 05"),
      Layout("TimeRequestCompanion", TimeRequestCompanion{}, "00 3C"),
      Layout("SpellListRequest", SpellListRequest{}, "00 3E 01"),
      Layout("MessageOfTheDayRequest", MessageOfTheDayRequest{}, "00 42"),
      Layout("InfoRequest", InfoRequest{0x0B, 1, 2}, "00 44 00 00 00 0B 00 01 00 02"),
      Layout("UnknownCombatant", UnknownCombatant{0x0C, 3, 4}, "00 47 00 00 00 0C 00 03 00 04"),
      Layout("FunctionKeyQuery", FunctionKeyQuery{240}, "00 48 00 F0"),
      Layout("LeaveChannel", LeaveChannel{"c"}, "00 4A 00 01 63"),
      Layout("ChannelListRequest", ChannelListRequest{}, "00 4B"),
      Layout("GroupInvite", GroupInvite{0x0D, 5, 6}, "00 4E 00 00 00 0D 00 05 00 06"),
      Layout("AcceptInvitation", AcceptInvitation{}, "00 4F"),
      Layout("LeaveGroup", LeaveGroup{}, "00 50"),
      Layout("ExpelMember", ExpelMember{0x0E}, "00 51 00 00 00 0E"),
      Layout("BackpackClosed", BackpackClosed{}, "00 53"),
      Layout("DropItems", DropItems{{1, 2}}, "00 54 00 02 00 00 00 01 00 00 00 02"),
      Layout("DestroyItems", DestroyItems{}, "00 55 00 00"),
      Layout("ListenToChannel", ListenToChannel{"c", 1}, "00 56 00 01 63 01"),
      Layout("GroupAutoShare", GroupAutoShare{1}, "00 58 01"),
      Layout("PagesAllowed", PagesAllowed{0}, "00 59 00"),
  };
}

// LoginAnswer carries a text only when refused; accepted and try again end after the code byte.
// CreationAnswer works the other way: code 0 is followed by the attributes and four numbers, while
// 4 ends the packet and the record's other fields are expected to be zero.
std::vector<Row> LoginRows() {
  using namespace login_packets;
  // RerolledAttributes uses the same attribute order as CreationAccepted. With the values 7 down
  // to 1, attribute 3 holds 5 and goes first, then attribute 2 with 6, which gives 05 06 02 01 07
  // 04 03.
  return {
      Layout("KeepAlive", KeepAlive{}, "00 0A"),
      Layout("LoginRefused", LoginAnswer{LoginAnswer::kRefused, "No"}, "00 0E 01 00 02 4E 6F"),
      Layout("LoginAccepted", LoginAnswer{LoginAnswer::kAccepted, ""}, "00 0E 00"),
      Layout("LoginTryAgain", LoginAnswer{LoginAnswer::kTryAgain, ""}, "00 0E 02"),
      Layout("MessageOfTheDay", MessageOfTheDay{"Hi\r\n"}, "00 42 00 04 48 69 0D 0A"),
      Layout("CarriedItems", CarriedItems{{{1, 2}, {3, 4}}},
             "00 12 00 02 00 01 00 00 00 02 00 03 00 00 00 04"),
      // The base values come as attributes 3, 2, 6, 7, 1, 4, 5.
      Layout("CreationAccepted", CreationAnswer{0, {1, 2, 3, 4, 5, 6, 7}, 100, 90, 50, 40},
             "00 19 00 03 02 06 07 01 04 05 00 00 00 64 00 00 00 5A 00 32 00 28"),
      Layout("CreationRefused", CreationAnswer{4, {}, 0, 0, 0, 0}, "00 19 04"),
      Layout("CharacterList", CharacterList{{{"Ann", 10011, 5}}},
             "00 1A 01 03 41 6E 6E 27 1B 00 05"),
      Layout("RerolledAttributes", RerolledAttributes{{7, 6, 5, 4, 3, 2, 1}, 0x10, 0x0F},
             "00 1F 05 06 02 01 07 04 03 00 00 00 10 00 00 00 0F"),
  };
}

// EnterWorld writes its pairs as two 32-bit values in the order given: 0xFFFFFFFF and 12345 become
// FF FF FF FF 00 00 30 39. Its seven attributes are words, but the list ending in 2000 is six
// single bytes and one word, 07 D0, the same form as in TimeOfDay.
std::vector<Row> GameRows() {
  using namespace game_packets;
  // The bytes 27 11 (10001) are MeleeBlow's type when they open a payload and an object's wire
  // type inside ObjectMoved, so only their place tells them apart. Negative values go out in two's
  // complement: Mana -5 is FF FB.
  return {
      Layout("ObjectMoved", ObjectMoved{Object(0x0100, 0x0200, 10001, 20043, 0x0A0B0C0D, 3, 1, 50)},
             "00 01 01 00 02 00 27 11 0A 0B 0C 0D 03 01 32"),
      Layout("OwnPosition", OwnPosition{0x0BB8, 0x0BB9, 2}, "00 09 0B B8 0B B9 00 02"),
      Layout("KeepAlive", KeepAlive{}, "00 0A"),
      Layout("RemoveObject", RemoveObject{0xFF, 7}, "00 0B FF 00 00 00 07"),
      Layout("ChangeObjectType", ChangeObjectType{15004, 25042, 8}, "00 0C 3A 9C 00 00 00 08"),
      Layout("ChangeObjectTypeKept", ChangeObjectType{0, 0, 8}, "00 0C 00 00 00 00 00 08"),
      Layout("EnterWorld",
             EnterWorld{0,
                        0x01020304,
                        0x0100,
                        0x0200,
                        1,
                        0x64,
                        0xC8,
                        0x0A,
                        0x14,
                        {0xFFFFFFFF, 12345},
                        {0, 0x4000},
                        {1, 2, 3, 4, 5, 6, 7},
                        {1, 2, 3, 4, 1, 5, 2000},
                        1000,
                        9,
                        {0xAA, 0x1000}},
             "00 0D 00 01 02 03 04 01 00 02 00 00 01 00 00 00 64 00 00 00 C8 00 0A 00 14 "
             "FF FF FF FF 00 00 30 39 00 00 00 00 00 00 40 00 "
             "00 01 00 02 00 03 00 04 00 05 00 06 00 07 01 02 03 04 01 05 07 D0 "
             "00 00 03 E8 00 09 00 00 00 AA 00 00 10 00"),
      Layout("ObjectsInView", ObjectsInView{{Object(5, 6, 10001, 20043, 1, 0, 0, 0)}},
             "00 10 00 01 00 05 00 06 27 11 00 00 00 01 00 00 00"),
      Layout("ObjectsInViewNone", ObjectsInView{}, "00 10 00 00"),
      Layout("Backpack", Backpack{1, 0, {{160, 0x0102}}},
             "00 12 01 00 00 00 00 00 01 00 A0 00 00 01 02"),
      Layout("Equipment", TwoWornItems(),
             "00 13 00 00 00 01 00 0A 00 03 48 61 74 " + Repeat(kNoEquipment, 11) +
                 "00 00 00 02 00 0B 00 04 52 69 6E 67"),
      Layout("NoEffect21", NoEffect21{}, "00 15"),
      Layout("Speech", Speech{0x10, 2, 0x00FFFFFF, "Hi"},
             "00 1B 00 00 00 10 02 00 FF FF FF 00 02 48 69"),
      Layout("Shout", Shout{"Ann", 0xDEADBEEF, "Yo"},
             "00 1C 00 03 41 6E 6E DE AD BE EF 00 02 59 6F"),
      Layout("Page", Page{"Bo", "ok"}, "00 1D 00 02 42 6F 00 02 6F 6B"),
      Layout("HitPoints", HitPoints{0x01F4}, "00 21 00 00 01 F4"),
      Layout("TextOffset", TextOffset{0x11, 4}, "00 22 00 00 00 11 00 04"),
      Layout("ObjectName", ObjectName{0x12, "Orc"}, "00 23 00 00 00 12 00 03 4F 72 63"),
      Layout("ForgetTarget", ForgetTarget{}, "00 24"),
      Layout("LevelReached", LevelReached{10, {1, 0x2000}}, "00 25 00 0A 00 00 00 01 00 00 20 00"),
      Layout("MenuCode", MenuCode{0}, "00 26 00"),
      Layout("SkillList", SkillList{{{3, 2, 50, "Axe"}}},
             "00 27 00 01 00 03 02 00 32 00 03 41 78 65"),
      Layout("Statistics",
             Statistics{0x10,
                        0x20,
                        3,
                        4,
                        {0, 0x0100},
                        9,
                        {11, 12, 13, 14, 15, 16, 17},
                        2,
                        {1, 2, 3, 4, 5, 6, 7},
                        5},
             "00 2B 00 00 00 10 00 00 00 20 00 03 00 04 00 00 00 00 00 00 01 00 00 09 "
             "00 0B 00 0C 00 0D 00 0E 00 0F 00 10 00 11 00 02 "
             "00 01 00 02 00 03 00 04 00 05 00 06 00 07 00 05"),
      Layout("ExperienceGained", ExperienceGained{{7, 0x00010000}},
             "00 2C 00 00 00 07 00 01 00 00"),
      Layout("TimeOfDay", TimeOfDay{{59, 30, 12, 6, 3, 11, 2001}}, "00 2D 3B 1E 0C 06 03 0B 07 D1"),
      Layout("ObjectsAroundNone", ObjectsAround{}, "00 2E 00 00 00 00 00"),
      Layout("ObjectsAround", ObjectsAround{1, 2, {Object(1, 2, 15001, 25043, 3, 4, 2, 200)}},
             "00 2E 01 00 02 00 01 00 01 00 02 3A 99 00 00 00 03 04 02 C8"),
      Layout("Lightning", Lightning{}, "00 2F"),
      Layout("NoEffect48", NoEffect48{}, "00 30"),
      Layout("ChannelMessage", ChannelMessage{"c", "Ann", "hi"},
             "00 31 00 01 63 00 03 41 6E 6E 00 02 68 69"),
      Layout("ChannelUsers", ChannelUsers{"c", {{"Ann", 1}, {"Bo", 0}}},
             "00 32 00 01 63 00 02 00 03 41 6E 6E 01 00 02 42 6F 00"),
      Layout("Money", Money{100000}, "00 35 00 01 86 A0"),
      Layout("Teleport", Teleport{100, 200, 1}, "00 39 00 64 00 C8 00 01"),
      Layout("ItemName", ItemName{0x21, "Sword"}, "00 3B 00 00 00 21 00 05 53 77 6F 72 64"),
      Layout("RepeatObjectRequest", RepeatObjectRequest{}, "00 3C"),
      Layout("TimedMessage", TimedMessage{50, 0, "Go"}, "00 3F 00 32 00 00 00 02 47 6F"),
      Layout("SpellEffect", SpellEffect{3, 1, 2, 10, 11, 12, 13},
             "00 40 00 03 00 00 00 01 00 00 00 02 00 0A 00 0B 00 0C 00 0D"),
      Layout("Mana", Mana{-5}, "00 43 FF FB"),
      Layout("WornAppearance", WornAppearance{0x22, {1, 2, 3, 4, 5, 6, 7, 8}},
             "00 44 00 00 00 22 00 01 00 02 00 03 00 04 00 05 00 06 00 07 00 08"),
      Layout("LightAndStatus", LightAndStatus{0, 0x23, 6, 0, 80},
             "00 45 00 00 00 00 00 23 06 00 50"),
      Layout("ObjectEvent", ObjectEvent{0x24, 24}, "00 46 00 00 00 24 00 18"),
      Layout("FunctionKeyAnswer", FunctionKeyAnswer{241}, "00 49 00 F1"),
      Layout("ChannelList", ChannelList{{{"c", 1}}}, "00 4B 00 01 00 01 63 01"),
      Layout("GroupMembers", GroupMembers{1, {{0x25, 1, 100, 1, "Ann"}}},
             "00 4C 01 00 01 00 00 00 25 00 01 00 64 01 00 03 41 6E 6E"),
      Layout("GroupInvitation", GroupInvitation{0x26, "Bo"}, "00 4E 00 00 00 26 00 02 42 6F"),
      Layout("LeftGroup", LeftGroup{}, "00 50"),
      Layout("GroupDisbanded", GroupDisbanded{}, "00 52"),
      Layout("MemberHitPoints", MemberHitPoints{0x27, 50}, "00 57 00 00 00 27 00 32"),
      Layout("AutoShare", AutoShare{1}, "00 58 01"),
      Layout("MeleeBlow", MeleeBlow{1, 2, 0xAA, 0xBB, 60, {10, 11, 12, 13}},
             "27 11 00 00 00 01 00 00 00 02 AA BB 3C 00 0A 00 0B 00 0C 00 0D"),
      Layout("RangedBlow", RangedBlow{1, 2, {10, 11, 12, 13}},
             "27 12 00 00 00 01 00 00 00 02 00 0A 00 0B 00 0C 00 0D"),
      Layout("SkillResult", SkillResult{4, 1}, "27 13 00 04 00 01"),
      Layout("ObjectAddedTypeZero", ObjectAdded{Object(7, 8, 0, 274, 9, 1, 0, 0)},
             "27 14 00 07 00 08 00 00 00 00 00 09 01 00 00"),
      Layout("ObjectAddedRemapped", ObjectAdded{Object(7, 8, 10003, 20044, 9, 1, 0, 0)},
             "27 14 00 07 00 08 27 13 00 00 00 09 01 00 00"),
  };
}

// Each list has a count word before its entries, and an empty one ends with that word, as in 00 33
// 00 00. SkillsToLearn writes -1 as the single byte FF, so its reader must take the byte as signed
// to get the record back.
std::vector<Row> BoxListRows() {
  using namespace game_packets;
  // In SpellList the first entry is just 00 00, and the next bytes, 00 05, already begin the
  // second. A reader that took entries of one fixed form would run the two together.
  return {
      Layout("TrainerSkills", TrainerSkills{3, {{0, 5, 10, 20, 100, "Axe"}}},
             "00 28 00 03 00 01 00 00 05 00 0A 00 14 00 00 00 64 00 03 41 78 65"),
      Layout("SkillsToLearn", SkillsToLearn{2, {{-1, 6, 50, "Bow"}}},
             "00 37 00 02 00 01 FF 00 06 00 00 00 32 00 03 42 6F 77"),
      Layout("MerchantOffer", MerchantOffer{1000, {{0x0102, 0, 40, 1, "Cap"}}},
             "00 29 00 00 03 E8 00 01 01 02 00 00 00 00 00 28 01 00 03 43 61 70"),
      Layout("PurchaseOffer", PurchaseOffer{500, {{0x00012345, 0, 25, "Gem"}}},
             "00 38 00 00 01 F4 00 01 00 01 23 45 00 00 00 00 00 19 00 03 47 65 6D"),
      Layout("PlayerList", PlayerList{{{"Ann", "12"}}}, "00 33 00 01 00 03 41 6E 6E 00 02 31 32"),
      Layout("PlayerListEmpty", PlayerList{}, "00 33 00 00"),
      // A spell id of 0 ends its entry after the id.
      Layout("SpellList", SpellList{1, 30, 40, {{0, 0, 0, ""}, {5, 3, 7, "Fire"}}},
             "00 3E 01 00 1E 00 28 00 02 00 00 00 05 03 00 07 00 04 46 69 72 65"),
  };
}

class PacketCatalogue : public ::testing::TestWithParam<Row> {};

TEST_P(PacketCatalogue, BuildsTheBytesAndReadsThemBack) {
  const Row& row = GetParam();
  // Compared as hex text, so a mismatch prints both packets in the form used by the rows.
  EXPECT_EQ(ToHex(row.build()), ToHex(row.bytes));
  MVNPacket exact = PacketOf(row.bytes);
  EXPECT_TRUE(row.readsTheRecord(exact));

  // A reassembled packet carries trailing zeros.
  Bytes padded = row.bytes;
  // Bytes left over are no error: a reader must stop at the record's end and ignore the rest.
  padded.insert(padded.end(), 12, 0);
  MVNPacket longer = PacketOf(padded);
  EXPECT_TRUE(row.readsTheRecord(longer));

  // The prefixes run from an empty payload to one byte short of the whole. A row passes only if
  // its reader needs the very last byte; one that tolerates a missing tail, such as the carried
  // items past their 24th entry, has to be tested apart. Each prefix gets its own packet, so no
  // cursor carries over.
  for (size_t n = 0; n < row.bytes.size(); ++n) {
    MVNPacket cut = PacketOf(Bytes(row.bytes.begin(), row.bytes.begin() + n));
    EXPECT_TRUE(Refused([&] { row.read(cut); })) << "a prefix of " << n << " bytes";
  }
}

// GoogleTest needs these names to be unique within one instantiation and made of letters, digits
// or underscores, so row names have no spaces. KeepAlive may appear among both the login and the
// game rows because their prefixes differ.
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(ClientToServer, PacketCatalogue, ::testing::ValuesIn(ClientRows()),
                         RowName);
INSTANTIATE_TEST_SUITE_P(LoginPhase, PacketCatalogue, ::testing::ValuesIn(LoginRows()), RowName);
INSTANTIATE_TEST_SUITE_P(InTheGame, PacketCatalogue, ::testing::ValuesIn(GameRows()), RowName);
INSTANTIATE_TEST_SUITE_P(BoxLists, PacketCatalogue, ::testing::ValuesIn(BoxListRows()), RowName);

// The length word is read as signed: 80 00 is -32768 and FF FF is -1. For these two packets a
// negative length means no text, even when bytes such as 41 42 follow it.
TEST(PacketCatalogueEdges, SignedLengthsFromTheHighBitOn) {
  // The message of the day and the login refusal take them as empty texts.
  for (const char* hex : {"00 42 80 00", "00 42 FF FF 41 42"}) {
    MVNPacket p = PacketOf(Hex(hex));
    EXPECT_EQ(ReadPacket<login_packets::MessageOfTheDay>(p).text, "") << hex;
  }
  MVNPacket refused = PacketOf(Hex("00 0E 01 80 00"));
  EXPECT_EQ(ReadPacket<login_packets::LoginAnswer>(refused).text, "");

  // Speech, shouts, pages, channel messages and names refuse the packet,
  // bytes after the length or not.
  using namespace game_packets;
  // The negative length sits in a different field from case to case: the last text, the first
  // name, or a sender in the middle, where C0 00 is -16384. Page and ChannelMessage have a good
  // text before the bad one, so checking the first length alone isn't enough.
  ExpectRefused({
      RefusedAs<Speech>("Speech", "00 1B 00 00 00 10 02 00 FF FF FF 80 00"),
      RefusedAs<ObjectName>("ObjectName", "00 23 00 00 00 12 80 00 41 41"),
      RefusedAs<Shout>("ShoutName", "00 1C 80 01 00 00 00 00 00 01 41"),
      RefusedAs<Page>("PageText", "00 1D 00 01 41 FF FF 00 00"),
      RefusedAs<ChannelMessage>("ChannelSender", "00 31 00 01 63 C0 00 00 00"),
  });
}

TEST(PacketCatalogueEdges, LoginCarriedItemsReadsAtMost24Entries) {
  // An entry takes six bytes, a word and a 32-bit value. The builder writes all 30 and a count of
  // 30; the limit of 24 applies only while reading.
  login_packets::CarriedItems sent;
  for (uint16_t i = 0; i < 30; ++i) sent.entries.push_back({i, 1000u + i});
  MVNPacket all = BuildPacket(sent);
  EXPECT_EQ(Payload(all)[2], 0x00);
  EXPECT_EQ(Payload(all)[3], 30) << "the count says what was written";
  const auto got = ReadPacket<login_packets::CarriedItems>(all);
  ASSERT_EQ(got.entries.size(), 24u);
  EXPECT_EQ(got.entries[23], (login_packets::CarriedEntry{23, 1023}));

  // The entries after the 24th need not be there.
  Bytes cut = Payload(all);
  // Two type bytes, two count bytes and 24 * 6 for the entries make 148, with the count still
  // saying 30. This is accepted because reading stops at 24; taking away one more byte cuts the
  // 24th entry, and the packet is refused.
  cut.resize(4 + 24 * 6);
  MVNPacket shorter = PacketOf(cut);
  EXPECT_EQ(ReadPacket<login_packets::CarriedItems>(shorter).entries.size(), 24u);
  cut.pop_back();
  MVNPacket tooShort = PacketOf(cut);
  EXPECT_TRUE(Refused([&] { ReadPacket<login_packets::CarriedItems>(tooShort); }));
}

TEST(PacketCatalogueEdges, BuildersCutTextsToWhatTheirLengthsCanSay) {
  const std::string long300(300, 'x');
  MVNPacket name = BuildPacket(client_packets::EnterGame{long300});
  const Bytes bytes = Payload(name);
  // The type word, one length byte and 255 characters make 258 bytes. Text and length must be cut
  // together: 300 stored in one byte would be 44, and the reader would return only 44 characters.
  ASSERT_EQ(bytes.size(), 2u + 1 + 255);
  EXPECT_EQ(bytes[2], 0xFF);
  EXPECT_EQ(ReadPacket<client_packets::EnterGame>(name).name, std::string(255, 'x'));

  struct Case {
    const char* name;
    // An unsigned length word can say up to 65535, but where the reader takes it as signed the
    // builder must stop at 32767. Otherwise a MessageOfTheDay of 32768 characters would go out
    // with length 80 00 and come back empty.
    size_t given, kept;
    std::function<std::string(const std::string&)> roundTrip;
  } cases[] = {
      {"S", 70000, 65535,
       [](const std::string& t) {
         MVNPacket p = BuildPacket(client_packets::Say{1, 0, 2, t});
         return ReadPacket<client_packets::Say>(p).text;
       }},
      {"SignedS", 40000, 32767,
       [](const std::string& t) {
         MVNPacket p = BuildPacket(game_packets::Speech{1, 2, 3, t});
         return ReadPacket<game_packets::Speech>(p).text;
       }},
      {"SignedOrEmptyS", 32768, 32767,
       [](const std::string& t) {
         MVNPacket p = BuildPacket(login_packets::MessageOfTheDay{t});
         return ReadPacket<login_packets::MessageOfTheDay>(p).text;
       }},
      {"ShortAtTheLimit", 255, 255,
       [](const std::string& t) {
         // The same text fills both fields and the second is returned, so a wrong length on the
         // first would shift the second and show up here.
         MVNPacket p = BuildPacket(client_packets::Login{t, t, 1, 0});
         return ReadPacket<client_packets::Login>(p).password;
       }},
  };
  for (const Case& c : cases) {
    const std::string text(c.given, 'y');
    EXPECT_EQ(c.roundTrip(text), std::string(c.kept, 'y')) << c.name;
  }
}

TEST(PacketCatalogueEdges, CountsWhoseRecordsDoNotFitAreRefused) {
  // DropItems announces 0x4000 ids of four bytes, 65536 bytes in total, which is 0 in 16 bits; a
  // size worked out that narrowly would let the count through. CharacterList counts two entries
  // and holds one, and ItemName claims six characters where five are left.
  ExpectRefused({
      // 65535 object records announced, one there.
      RefusedAs<game_packets::ObjectsInView>("ObjectsInView",
                                             "00 10 FF FF 00 05 00 06 27 11 00 00 00 01 00 00 00"),
      RefusedAs<login_packets::CharacterList>("CharacterList", "00 1A 02 03 41 6E 6E 27 1B 00 05"),
      RefusedAs<client_packets::DropItems>("DropItems", "00 54 40 00 00 00 00 01"),
      // Two ids of 0 fit in four bytes, three don't.
      RefusedAs<game_packets::SpellList>("SpellList", "00 3E 01 00 00 00 00 00 03 00 00 00 00"),
      // A text length past the end.
      RefusedAs<game_packets::ItemName>("ItemName", "00 3B 00 00 00 21 00 06 53 77 6F 72 64"),
  });
  // The smallest spell entry is the two-byte id 0, so a check made before reading may ask for no
  // more than two bytes per entry. Here 2 * 2 = 4 bytes are enough, while the three entries above
  // need 6 and have 4.
  MVNPacket twoEmpty = PacketOf(Hex("00 3E 01 00 00 00 00 00 02 00 00 00 00"));
  EXPECT_EQ(ReadPacket<game_packets::SpellList>(twoEmpty).spells.size(), 2u);
}

TEST(PacketCatalogueEdges, AReaderRefusesAnotherType) {
  MVNPacket shout = BuildPacket(game_packets::Shout{"a", 0, "b"});
  EXPECT_TRUE(Refused([&] { ReadPacket<game_packets::Speech>(shout); }));
  // Both values lie just outside the steps: 8 is still read as one in the client rows, 9 is not.
  for (const char* hex : {"00 00", "00 09"}) {
    MVNPacket p = PacketOf(Hex(hex));
    EXPECT_TRUE(Refused([&] { ReadPacket<client_packets::Step>(p); })) << hex;
  }
  // Reading starts at the type word wherever the cursor stands.
  MVNPacket money = BuildPacket(game_packets::Money{7});
  // Payload offset 4 is the middle of the value, past the type word and two of its four bytes. A
  // reader that started there would take 00 07 for the type and refuse the packet.
  money.Seek(4, 0);
  EXPECT_EQ(ReadPacket<game_packets::Money>(money).value, 7u);
}

TEST(PacketCatalogueEdges, ReadingEachElementHandsOverWhatCameBeforeACut) {
  // A record is 13 bytes: three words, a 32-bit id and three single bytes. The first takes 33
  // characters here, leading spaces included, so the 38 characters kept below hold all of it and
  // 03E8, the first word of the second.
  const std::string records =
      " 03E9 03EA 0007 00000005 01 02 5A"
      " 03E8 03E8 2711 000F4241 00 00 00";
  const ObjectRecord first = Object(1001, 1002, 7, 7, 5, 1, 2, 90);
  const ObjectRecord second = Object(1000, 1000, 10001, 20043, 1000001, 0, 0, 0);
  struct Case {
    const char* name;
    std::string hex;
    std::vector<ObjectRecord> handed;
    bool refused;
  } cases[] = {
      {"whole", "002E 00 0000 0002" + records, {first, second}, false},
      {"three counted, two there", "002E 00 0000 0003" + records, {first, second}, true},
      {"cut inside the second", "002E 00 0000 0002" + records.substr(0, 38), {first}, true},
      {"another type", "0010 0002" + records, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MVNPacket p = PacketOf(Hex(c.hex));
    std::vector<ObjectRecord> handed;
    // Records are handed over one by one, so the caller keeps those that came before the throw;
    // whoever uses ReadPacketEach must cope with having acted on part of a packet. A wrong type is
    // refused before the first record is handed over.
    EXPECT_EQ(Refused([&] {
                ReadPacketEach<game_packets::ObjectsAround>(
                    p, [&](const ObjectRecord& r) { handed.push_back(r); });
              }),
              c.refused);
    EXPECT_EQ(handed, c.handed);
  }
}

// The four wire types from 10001 and the four from 15001 are replaced, while 10005 and 15000 pass
// unchanged, next to the ends of those ranges. Only 0 depends on the packet: an added object gets
// 274, a moved or changed one keeps 0.
TEST(PacketCatalogueEdges, ObjectTypesRemapped) {
  struct Case {
    uint16_t wire, type, added;  // as a moved object, as an added one
  } cases[] = {
      {10001, 20043, 20043}, {10002, 20039, 20039}, {10003, 20044, 20044}, {10004, 20042, 20042},
      {15001, 25043, 25043}, {15002, 25039, 25039}, {15003, 25044, 25044}, {15004, 25042, 25042},
      {0, 0, 274},           {274, 274, 274},       {10005, 10005, 10005}, {15000, 15000, 15000},
  };
  for (const Case& c : cases) {
    // The record's own type is 0, so a result such as 20043 can only come from the reader's
    // mapping of the wire type.
    ObjectRecord r = Object(1, 2, c.wire, 0, 3, 0, 0, 0);
    MVNPacket moved = BuildPacket(game_packets::ObjectMoved{r});
    EXPECT_EQ(ReadPacket<game_packets::ObjectMoved>(moved).object.type, c.type) << c.wire;
    MVNPacket added = BuildPacket(game_packets::ObjectAdded{r});
    const auto read = ReadPacket<game_packets::ObjectAdded>(added).object;
    EXPECT_EQ(read.type, c.added) << c.wire;
    // The number received is kept beside the mapped one. For an added object 0 and 274 both give
    // type 274, and only wireType still tells them apart.
    EXPECT_EQ(read.wireType, c.wire);
    MVNPacket changed = BuildPacket(game_packets::ChangeObjectType{c.wire, 0, 3});
    EXPECT_EQ(ReadPacket<game_packets::ChangeObjectType>(changed).type, c.type) << c.wire;
  }
}

// Every type the client sends goes with the resend class of its row.
template <class... Packets>
void ExpectResendClasses(std::tuple<Packets...>*) {
  (
      [] {
        // The fold over the comma operator runs this lambda once for each packet type in the
        // tuple. The choice must be made with if constexpr: the branch not taken is discarded, so
        // a packet without kType still compiles.
        if constexpr (requires { Packets::kType; }) {
          EXPECT_EQ(ResendClass::ForType(Packets::kType), Packets::kResend)
              << "type " << Packets::kType;
        } else {  // the steps, whose type is the direction
          // One step record covers a range of types, and each of them must have the same class.
          for (uint16_t t = Packets::kFirstType; t <= Packets::kLastType; ++t)
            EXPECT_EQ(ResendClass::ForType(t), Packets::kResend) << "step " << t;
        }
      }(),
      ...);
}

TEST(PacketCatalogueResend, EachClientTypeHasTheConnectionsClass) {
  // Only the tuple's type is needed, to deduce the list of packets, so a null pointer serves and
  // no packet is constructed. A packet added to client_packets::All is checked here without a
  // change to this test.
  ExpectResendClasses(static_cast<client_packets::All*>(nullptr));
  // Never sent by the client, and kept as the connection's table has it.
  EXPECT_EQ(ResendClass::ForType(38), ResendClass::Medium());
}

}  // namespace
