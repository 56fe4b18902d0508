#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "net/PacketCodec.h"

// Field groups that several packets of the catalogue share.

// A position word as the client takes it: signed 16 bits, so FF FF is -1,
// outside every world.
inline int32_t SignedWord(uint16_t wire) {
  return static_cast<int16_t>(wire);
}

// An object record (R, 13 bytes): position, type, id, light strength, kind
// (0: class by type, 1: class 2, else class 4) and status (a percentage; 0 or
// above 127 keeps an existing object's status). The type is remapped when
// read; the wire value stays beside it. Its position words are signed
// (SignedWord).
struct ObjectRecord {
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t wireType = 0;
  uint16_t type = 0;
  uint32_t id = 0;
  uint8_t light = 0;
  uint8_t kind = 0;
  uint8_t status = 0;

  static void Layout(auto& r, auto& f, bool zeroIsDefaultObject = false) {
    f.W(r.x);
    f.W(r.y);
    f.ObjectType(r.wireType, r.type, zeroIsDefaultObject);
    f.D(r.id);
    f.B(r.light);
    f.B(r.kind);
    f.B(r.status);
  }
  bool operator==(const ObjectRecord&) const = default;
};

// Experience and level thresholds: a D the client ignores, then the low half
// of the 64-bit value (the high half is 0). The ignored D is kept.
struct ExperienceValue {
  uint32_t ignored = 0;
  uint64_t value = 0;

  static void Layout(auto& r, auto& f) {
    f.D(r.ignored);
    f.LowD(r.value);
  }
  bool operator==(const ExperienceValue&) const = default;
};

// The game clock as the entry and time-of-day packets carry it.
struct GameTime {
  uint8_t second = 0;
  uint8_t minute = 0;
  uint8_t hour = 0;
  uint8_t dayOfWeek = 0;
  uint8_t week = 0;
  uint8_t month = 0;
  uint16_t year = 0;

  static void Layout(auto& r, auto& f) {
    f.B(r.second);
    f.B(r.minute);
    f.B(r.hour);
    f.B(r.dayOfWeek);
    f.B(r.week);
    f.B(r.month);
    f.W(r.year);
  }
  bool operator==(const GameTime&) const = default;
};

// Seven attributes, index 0 holding attribute 1.
template <class T>
using Attributes = std::array<T, 7>;

// The order in which the creation answers carry the seven base values.
inline constexpr std::array<int, 7> kCreationAttributeOrder = {3, 2, 6, 7, 1, 4, 5};

template <class T>
void CreationOrderAttributes(auto& f, T& values) {
  for (int attribute : kCreationAttributeOrder) f.B(values[attribute - 1]);
}

// A packet of its type word alone.
template <uint16_t Type>
struct TypeOnlyPacket {
  static constexpr uint16_t kType = Type;
  static void Layout(auto&, auto& f) { f.Type(kType); }
  bool operator==(const TypeOnlyPacket&) const = default;
};
