#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "net/PacketFields.h"

// What the server sends while the connection is in its login mode; the login
// handshake and the login screens read these from the login queue.
namespace login_packets {

using KeepAlive = TypeOnlyPacket<10>;  // answered with 10

// The answer to logging in: B result (0 accepted, 1 refused, 2 try again),
// then for a refusal S text (length read signed: from 32768 on, empty).
struct LoginAnswer {
  static constexpr uint16_t kType = 14;
  static constexpr uint8_t kAccepted = 0;
  static constexpr uint8_t kRefused = 1;
  static constexpr uint8_t kTryAgain = 2;
  uint8_t result = kAccepted;
  std::string text;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.B(r.result);
    if (r.result == kRefused) f.SignedTextOrEmpty(r.text);
  }
  bool operator==(const LoginAnswer&) const = default;
};

// Message of the day: S text (length read signed: from 32768 on, empty).
struct MessageOfTheDay {
  static constexpr uint16_t kType = 66;
  std::string text;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.SignedTextOrEmpty(r.text);
  }
  bool operator==(const MessageOfTheDay&) const = default;
};

struct CarriedEntry {
  uint16_t type = 0;
  uint32_t id = 0;

  static void Layout(auto& r, auto& f) {
    f.W(r.type);
    f.D(r.id);
  }
  bool operator==(const CarriedEntry&) const = default;
};

// W n, n x (W type, D id), of which only the first 24 are read: stored, with
// no further effect during the login screens.
struct CarriedItems {
  static constexpr uint16_t kType = 18;
  static constexpr size_t kEntriesRead = 24;
  std::vector<CarriedEntry> entries;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.WordList(r.entries, kEntriesRead);
  }
  bool operator==(const CarriedItems&) const = default;
};

// The character creation answer: B result (0 accepted; 1 and 4 to 8
// refusals), and when accepted the seven base values, D maximum hit points,
// D hit points, W maximum mana, W mana.
struct CreationAnswer {
  static constexpr uint16_t kType = 25;
  static constexpr uint8_t kAccepted = 0;
  uint8_t result = kAccepted;
  Attributes<uint8_t> base{};
  uint32_t maxHitPoints = 0;
  uint32_t hitPoints = 0;
  uint16_t maxMana = 0;
  uint16_t mana = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.B(r.result);
    if (r.result != kAccepted) return;
    CreationOrderAttributes(f, r.base);
    f.D(r.maxHitPoints);
    f.D(r.hitPoints);
    f.W(r.maxMana);
    f.W(r.mana);
  }
  bool operator==(const CreationAnswer&) const = default;
};

struct CharacterEntry {
  std::string name;
  uint16_t figure = 0;
  uint16_t level = 0;

  static void Layout(auto& r, auto& f) {
    f.ShortText(r.name);
    f.W(r.figure);
    f.W(r.level);
  }
  bool operator==(const CharacterEntry&) const = default;
};

// B n, n x (s name, W figure type, W level).
struct CharacterList {
  static constexpr uint16_t kType = 26;
  std::vector<CharacterEntry> characters;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    f.ByteList(r.characters);
  }
  bool operator==(const CharacterList&) const = default;
};

// Rerolled attributes: the seven base values, D maximum hit points, D hit points.
struct RerolledAttributes {
  static constexpr uint16_t kType = 31;
  Attributes<uint8_t> base{};
  uint32_t maxHitPoints = 0;
  uint32_t hitPoints = 0;

  static void Layout(auto& r, auto& f) {
    f.Type(kType);
    CreationOrderAttributes(f, r.base);
    f.D(r.maxHitPoints);
    f.D(r.hitPoints);
  }
  bool operator==(const RerolledAttributes&) const = default;
};

// Every layout of the login phase.
using All = std::tuple<KeepAlive, LoginAnswer, MessageOfTheDay, CarriedItems, CreationAnswer,
                       CharacterList, RerolledAttributes>;

}  // namespace login_packets
