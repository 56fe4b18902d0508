#pragma once

// Packets of a record's layout in the shapes a hostile server might send:
// fields at random or at their extremes, texts of 0 to 400 bytes of zeros,
// 0xFF and "%s%n", lists of 0 to 60 records, a count raised above the
// records that follow. The layout is walked as the codec walks it, each
// field given its shaped value as it is written, so that a field that
// decides what follows decides it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "net/MVNPacket.h"

namespace testing_support {

struct PacketShape {
  enum class Numbers { kAtRest, kRandom, kExtreme } numbers = Numbers::kAtRest;
  size_t textLength = 0;  // each text this long (a short text at most 255)
  size_t listLength = 0;  // each list this long
  size_t countRaise = 0;  // each list's count says this many more
  uint32_t seed = 1;
};

class ShapeWriter {
 public:
  ShapeWriter(MVNPacket& packet, const PacketShape& shape)
      : packet_(packet), shape_(shape), random_(shape.seed) {}

  void Type(uint16_t type) { packet_.AddWord(type); }
  template <class T>
  void B(T& v) {
    v = static_cast<T>(Number(0xFF));
    packet_.AddByte(static_cast<uint8_t>(v));
  }
  template <class T>
  void W(T& v) {
    v = static_cast<T>(Number(0xFFFF));
    packet_.AddWord(static_cast<uint16_t>(v));
  }
  void D(uint32_t& v) {
    v = Number(0xFFFFFFFF);
    packet_.AddLong(v);
  }
  void LowD(uint64_t& v) {
    uint32_t low = 0;
    D(low);
    v = low;
  }
  void ObjectType(uint16_t& wireType, uint16_t& type, bool) {
    W(wireType);
    type = wireType;
  }
  void ShortText(std::string& text) {
    text = Text(std::min<size_t>(shape_.textLength, 0xFF));
    packet_.AddByte(static_cast<uint8_t>(text.size()));
    packet_.AddString(text);
  }
  void Text(std::string& text) {
    text = Text(shape_.textLength);
    packet_.AddWord(static_cast<uint16_t>(text.size()));
    packet_.AddString(text);
  }
  void SignedText(std::string& text) { Text(text); }
  void SignedTextOrEmpty(std::string& text) { Text(text); }
  template <class E>
  void WordList(std::vector<E>& list, size_t = 0) {
    packet_.AddWord(static_cast<uint16_t>(shape_.listLength + shape_.countRaise));
    Elements(list);
  }
  template <class E>
  void ByteList(std::vector<E>& list) {
    packet_.AddByte(static_cast<uint8_t>(shape_.listLength + shape_.countRaise));
    Elements(list);
  }

 private:
  uint32_t Number(uint32_t maximum) {
    switch (shape_.numbers) {
      case PacketShape::Numbers::kAtRest:
        return 0;
      case PacketShape::Numbers::kRandom:
        return static_cast<uint32_t>(random_()) & maximum;
      case PacketShape::Numbers::kExtreme:
        break;
    }
    // The largest, the sign bit alone, the smallest, in turn.
    const uint32_t values[] = {maximum, (maximum >> 1) + 1, 0, maximum - 1};
    return values[extreme_++ % 4];
  }
  std::string Text(size_t length) {
    static const std::string kPieces[] = {std::string(1, '\0'), "\xFF", "%s%n"};
    std::string text;
    while (text.size() < length) text += kPieces[text.size() % 3];
    text.resize(length);
    return text;
  }
  template <class E>
  void Elements(std::vector<E>& list) {
    list.resize(shape_.listLength);
    for (E& e : list) {
      if constexpr (std::is_same_v<E, uint32_t>)
        D(e);
      else
        E::Layout(e, *this);
    }
  }

  MVNPacket& packet_;
  const PacketShape& shape_;
  std::mt19937 random_;
  size_t extreme_ = 0;
};

// The record's payload (type word first) in the shape; the record as the
// payload's fields hold it, when asked for (a raised count aside).
template <class Record>
std::vector<uint8_t> ShapedPayload(const PacketShape& shape, Record* shaped = nullptr) {
  MVNPacket packet;
  Record record{};
  ShapeWriter writer(packet, shape);
  Record::Layout(record, writer);
  if (shaped) *shaped = std::move(record);
  return {packet.Data().begin() + MVNPacket::kHeaderSize, packet.Data().end()};
}

}  // namespace testing_support
