#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "net/MVNPacket.h"
#include "net/MVNPacketException.h"

// One codec for every packet layout, shared by the client and the stand-in
// server. A packet record describes its layout once, in a static
// Layout(record, fields) that names its fields in wire order:
//
//   f.Type(kType)  the type word          f.B / f.W / f.D  8, 16, 32 bits
//   f.LowD         a D holding the low half of a 64-bit value (the high half 0)
//   f.ShortText    B length, the bytes     f.Text           W length, the bytes
//   f.SignedText   W length read signed: a negative one makes the packet malformed
//   f.SignedTextOrEmpty  W length read signed: a negative one is an empty text
//   f.ObjectType   an object type, remapped on reading (the wire value is kept)
//   f.WordList / f.ByteList  a W or B count, then the elements' own layouts
//
// BuildPacket runs the layout with a Writer, ReadPacket with a Reader, and
// ReadPacketEach with an ElementReader, which hands a list's elements on one
// at a time for the lists that keep what was read before a cut. Readers
// take outside input: every read is bounded by the packet, a count is checked
// against the bytes left before anything is reserved for it, and a packet
// that does not hold its layout raises MVNPacketException with nothing read
// into the caller's record. Bytes after the layout are ignored (a reassembled
// packet carries trailing zeros). Builders cut a text to what its length
// field can say, and a list to what its count can say.
namespace packet_codec {

inline constexpr size_t kShortTextLimit = 0xFF;
inline constexpr size_t kTextLimit = 0xFFFF;
inline constexpr size_t kSignedTextLimit = 0x7FFF;
inline constexpr size_t kAll = std::numeric_limits<size_t>::max();

// The object type the client uses for a type on the wire; the added-object
// packet also turns type 0 into 274.
uint16_t RemapObjectType(uint16_t wireType, bool zeroIsDefaultObject);

class Writer {
 public:
  explicit Writer(MVNPacket& packet) : packet_(packet) {}

  void Type(uint16_t type) { packet_.AddWord(type); }
  void B(uint8_t v) { packet_.AddByte(v); }
  void B(int8_t v) { packet_.AddByte(static_cast<uint8_t>(v)); }
  void W(uint16_t v) { packet_.AddWord(v); }
  void W(int16_t v) { packet_.AddWord(static_cast<uint16_t>(v)); }
  void D(uint32_t v) { packet_.AddLong(v); }
  void LowD(uint64_t v) { packet_.AddLong(static_cast<uint32_t>(v)); }

  void ShortText(const std::string& text) {
    const size_t n = std::min(text.size(), kShortTextLimit);
    packet_.AddByte(static_cast<uint8_t>(n));
    packet_.AddString(std::string_view(text).substr(0, n));
  }
  void Text(const std::string& text) { LongText(text, kTextLimit); }
  void SignedText(const std::string& text) { LongText(text, kSignedTextLimit); }
  void SignedTextOrEmpty(const std::string& text) { LongText(text, kSignedTextLimit); }

  void ObjectType(uint16_t wireType, uint16_t /*remapped*/, bool /*zeroIsDefaultObject*/) {
    packet_.AddWord(wireType);
  }

  template <class E>
  void WordList(const std::vector<E>& list, size_t = kAll) {
    WriteList(list, 0xFFFF, [this](size_t n) { packet_.AddWord(static_cast<uint16_t>(n)); });
  }
  template <class E>
  void ByteList(const std::vector<E>& list) {
    WriteList(list, 0xFF, [this](size_t n) { packet_.AddByte(static_cast<uint8_t>(n)); });
  }

 private:
  void LongText(const std::string& text, size_t limit) {
    const size_t n = std::min(text.size(), limit);
    packet_.AddWord(static_cast<uint16_t>(n));
    packet_.AddString(std::string_view(text).substr(0, n));
  }
  template <class E, class Count>
  void WriteList(const std::vector<E>& list, size_t limit, Count count) {
    const size_t n = std::min(list.size(), limit);
    count(n);
    for (size_t i = 0; i < n; ++i) {
      if constexpr (std::is_same_v<E, uint32_t>)
        D(list[i]);
      else
        E::Layout(list[i], *this);
    }
  }

  MVNPacket& packet_;
};

// The bytes a layout takes at the least: its fields with empty texts and
// lists (and, where a field decides what follows, with that field 0).
class SizeCounter {
 public:
  void Type(uint16_t) { bytes += 2; }
  void B(uint8_t) { bytes += 1; }
  void B(int8_t) { bytes += 1; }
  void W(uint16_t) { bytes += 2; }
  void W(int16_t) { bytes += 2; }
  void D(uint32_t) { bytes += 4; }
  void LowD(uint64_t) { bytes += 4; }
  void ShortText(const std::string&) { bytes += 1; }
  void Text(const std::string&) { bytes += 2; }
  void SignedText(const std::string&) { bytes += 2; }
  void SignedTextOrEmpty(const std::string&) { bytes += 2; }
  void ObjectType(uint16_t, uint16_t, bool) { bytes += 2; }
  template <class E>
  void WordList(const std::vector<E>&, size_t = kAll) {
    bytes += 2;
  }
  template <class E>
  void ByteList(const std::vector<E>&) {
    bytes += 1;
  }

  size_t bytes = 0;
};

template <class E>
size_t MinimumSize() {
  if constexpr (std::is_same_v<E, uint32_t>) {
    return 4;
  } else {
    static const size_t size = [] {
      E element{};
      SizeCounter counter;
      E::Layout(element, counter);
      return counter.bytes;
    }();
    return size;
  }
}

class Reader {
 public:
  explicit Reader(MVNPacket& packet) : packet_(packet) {}

  void Type(uint16_t expected) {
    uint16_t type;
    packet_.GetWord(type);
    if (type != expected) Malformed();
  }
  // A type word that is itself a field (the walking steps).
  void TypeIn(uint16_t& type, uint16_t lowest, uint16_t highest) {
    packet_.GetWord(type);
    if (type < lowest || type > highest) Malformed();
  }
  void B(uint8_t& v) { packet_.GetByte(v); }
  void B(int8_t& v) { packet_.GetSignedByte(v); }
  void W(uint16_t& v) { packet_.GetWord(v); }
  void W(int16_t& v) { packet_.GetSignedWord(v); }
  void D(uint32_t& v) { packet_.GetLong(v); }
  void LowD(uint64_t& v) {
    uint32_t low;
    packet_.GetLong(low);
    v = low;
  }

  void ShortText(std::string& text) {
    uint8_t n;
    packet_.GetByte(n);
    packet_.GetString(text, n);
  }
  void Text(std::string& text) {
    uint16_t n;
    packet_.GetWord(n);
    packet_.GetString(text, n);
  }
  void SignedText(std::string& text) {
    int16_t n;
    packet_.GetSignedWord(n);
    if (n < 0) Malformed();
    packet_.GetString(text, n);
  }
  void SignedTextOrEmpty(std::string& text) {
    int16_t n;
    packet_.GetSignedWord(n);
    packet_.GetString(text, n < 0 ? 0 : n);
  }

  void ObjectType(uint16_t& wireType, uint16_t& type, bool zeroIsDefaultObject) {
    packet_.GetWord(wireType);
    type = RemapObjectType(wireType, zeroIsDefaultObject);
  }

  // Only the first readAtMost elements are read; the rest stay unread.
  template <class E>
  void WordList(std::vector<E>& list, size_t readAtMost = kAll) {
    uint16_t n;
    packet_.GetWord(n);
    ReadElements(list, std::min<size_t>(n, readAtMost));
  }
  template <class E>
  void ByteList(std::vector<E>& list) {
    uint8_t n;
    packet_.GetByte(n);
    ReadElements(list, n);
  }

 private:
  [[noreturn]] static void Malformed() { throw MVNPacketException(MVNPacketException::kMalformed); }
  template <class E>
  void ReadElements(std::vector<E>& list, size_t count) {
    if (count * MinimumSize<E>() > static_cast<size_t>(packet_.Remaining()))
      throw MVNPacketException(MVNPacketException::kReadPastEnd);
    list.clear();
    list.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      E& element = list.emplace_back();
      if constexpr (std::is_same_v<E, uint32_t>)
        D(element);
      else
        E::Layout(element, *this);
    }
  }

  MVNPacket& packet_;
};

// A Reader that keeps no element of a word list: each goes to `take` as soon
// as it is read, so a packet cut inside the list has handed over the ones
// before the cut when MVNPacketException is raised. With nothing reserved,
// the count is not checked against the bytes left; every read stays bounded.
template <class Take>
class ElementReader : public Reader {
 public:
  ElementReader(MVNPacket& packet, Take& take) : Reader(packet), take_(take) {}

  template <class E>
  void WordList(std::vector<E>&, size_t readAtMost = kAll) {
    uint16_t n;
    W(n);
    const size_t count = std::min<size_t>(n, readAtMost);
    for (size_t i = 0; i < count; ++i) {
      E element{};
      if constexpr (std::is_same_v<E, uint32_t>)
        D(element);
      else
        E::Layout(element, *this);
      take_(std::as_const(element));
    }
  }

 private:
  Take& take_;
};

// Runs a layout with the reader from the start of the packet's payload.
template <class Packet, class AnyReader>
Packet ReadFromStart(MVNPacket& packet, AnyReader& reader) {
  packet.Seek(0, 0);
  Packet record{};
  Packet::Layout(record, reader);
  return record;
}

}  // namespace packet_codec

// A new packet holding the record.
template <class Packet>
MVNPacket BuildPacket(const Packet& record) {
  MVNPacket packet;
  packet_codec::Writer writer(packet);
  Packet::Layout(record, writer);
  return packet;
}

// The record a packet holds, read from the start of its payload; throws a new
// MVNPacketException when the packet does not hold the record's layout.
template <class Packet>
Packet ReadPacket(MVNPacket& packet) {
  packet_codec::Reader reader(packet);
  return packet_codec::ReadFromStart<Packet>(packet, reader);
}

// Reads a packet whose layout holds one word list, from the start of its
// payload, handing each element of the list to `take` as it is read (the
// other fields are read and dropped). A packet cut inside the list has handed
// over the elements before the cut when it throws MVNPacketException.
template <class Packet, class Take>
void ReadPacketEach(MVNPacket& packet, Take take) {
  packet_codec::ElementReader<Take> reader(packet, take);
  (void)packet_codec::ReadFromStart<Packet>(packet, reader);  // the list went to `take`
}
