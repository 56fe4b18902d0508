#pragma once

// What a hostile server sends a client in the game, one packet at a time: a
// layout of the game's packets in a random shape of PacketShapes.h (fields
// at random or at their extremes, texts of up to 400 bytes of zeros, 0xFF
// and "%s%n", lists of up to 60 records, counts raised), some cut short,
// some overlong, some a type word and random bytes only, some of a type
// outside the layouts. The places that end the game when they are
// impossible (a move 1 of any object, the own position 9, the entry 13, the
// teleport 57, an object added 10004) stay in the world, most of them near
// the player so that they make steps; a move or an added object names the
// player itself now and then. The entries refuse now and then, and the menu
// code asks for the menu now and then: each sends the client back to its
// screens.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "net/BoxListPackets.h"
#include "net/GamePackets.h"
#include "net/MVNPacket.h"
#include "net/MVNPacketException.h"
#include "net/PacketCodec.h"
#include "tests/support/PacketShapes.h"

namespace testing_support {

class HostileFlood {
 public:
  using Bytes = std::vector<uint8_t>;
  // The player as the client holds it.
  struct Own {
    uint32_t id = 0;
    int32_t x = 0, y = 0, world = 0;
  };
  // Whether a type has a case of the client's (the others are only counted).
  using HasCase = std::function<bool(uint16_t type)>;

  HostileFlood(uint32_t seed, HasCase hasCase) : random_(seed), hasCase_(std::move(hasCase)) {
    AddLayouts(static_cast<Layouts*>(nullptr));
  }

  // The next packet's payload, type word first. A packet that sends the
  // client to its screens is followed at once, now and then, by an entry
  // that lets the player in: it may be applied as the return begins.
  Bytes Next(const Own& own) {
    if (!entryNext_.empty()) return std::exchange(entryNext_, {});
    Bytes payload = Made(own);
    if (SendsToTheMenu(payload) && Below(2) == 0) {
      entryNext_ = Shaped<game_packets::EnterWorld>(*this, own);
      entryNext_[kResultAt] = kEnter[Below(std::size(kEnter))];
    }
    return payload;
  }

  // Whether the client, in the game, goes back to its screens on `payload`:
  // the menu code 0, or a whole entry that refuses.
  static bool SendsToTheMenu(const Bytes& payload) {
    MVNPacket packet;
    for (uint8_t b : payload) packet.AddByte(b);
    try {
      if (packet.GetType() == game_packets::MenuCode::kType)
        return ReadPacket<game_packets::MenuCode>(packet).value == 0;
      if (packet.GetType() == game_packets::EnterWorld::kType)
        return IsRefused(ReadPacket<game_packets::EnterWorld>(packet).result);
    } catch (const MVNPacketException&) {
      // Cut short: the case reads nothing.
    }
    return false;
  }

 private:
  using Layouts = decltype(std::tuple_cat(std::declval<game_packets::All>(),
                                          std::declval<game_packets::BoxLists>()));
  static constexpr int32_t kWorldEdge = 3072;
  static constexpr int32_t kLastWorld = 2;
  static constexpr int32_t kNear = 12;

  struct Layout {
    uint16_t type;
    // Holds a place that must stay in the world.
    bool placed;
    Bytes (*make)(HostileFlood& flood, const Own& own);
  };

  static bool IsRefused(uint8_t result) { return (result >= 3 && result <= 8) || result == 12; }
  // An entry's results that let the player in and that refuse, and where
  // the result stands in its payload (after the type word).
  static constexpr uint8_t kEnter[] = {0, 1, 2, 9, 10, 11};
  static constexpr uint8_t kRefuse[] = {3, 4, 5, 6, 7, 8, 12};
  static constexpr size_t kResultAt = 2;

  template <class... Records>
  void AddLayouts(std::tuple<Records...>*) {
    (layouts_.push_back({Records::kType, IsPlaced<Records>(), &HostileFlood::Shaped<Records>}),
     ...);
  }
  template <class Record>
  static constexpr bool IsPlaced() {
    return std::is_same_v<Record, game_packets::ObjectMoved> ||
           std::is_same_v<Record, game_packets::OwnPosition> ||
           std::is_same_v<Record, game_packets::EnterWorld> ||
           std::is_same_v<Record, game_packets::Teleport> ||
           std::is_same_v<Record, game_packets::ObjectAdded>;
  }

  uint32_t Below(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(random_() % n); }
  int32_t Between(int32_t low, int32_t high) {
    return low + static_cast<int32_t>(Below(static_cast<uint32_t>(high - low + 1)));
  }
  Bytes RandomBytes(size_t n) {
    Bytes bytes(n);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random_());
    return bytes;
  }
  static Bytes TypeWord(uint16_t type) {
    return {static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(type)};
  }
  Bytes RandomBytesAfter(uint16_t type) {
    Bytes payload = TypeWord(type);
    const Bytes rest = RandomBytes(Below(300));
    payload.insert(payload.end(), rest.begin(), rest.end());
    return payload;
  }
  Bytes OutsideTheTable() {
    // The client's step types, the gaps between the cases, the edges of the
    // statistics' slots, and any word.
    static const uint16_t kOutside[] = {0,   2,    3,     4,     5,     6,     7,     8,
                                        14,  15,   17,    20,    42,    89,    149,   150,
                                        151, 9999, 10000, 10005, 10049, 10050, 32768, 65535};
    uint16_t type = kOutside[Below(std::size(kOutside))];
    if (Below(3) == 0) type = static_cast<uint16_t>(random_());
    while (hasCase_(type)) ++type;
    return RandomBytesAfter(type);
  }

  // A packet of any kind, as the class's comment says.
  Bytes Made(const Own& own) {
    const uint32_t kind = Below(100);
    if (kind < 5) return OutsideTheTable();
    const size_t layout = Below(static_cast<uint32_t>(layouts_.size()));
    if (kind < 11 && !layouts_[layout].placed) return RandomBytesAfter(layouts_[layout].type);
    Bytes payload = layouts_[layout].make(*this, own);
    const uint32_t cut = Below(100);
    if (cut < 12 && payload.size() > 2) {
      payload.resize(2 + Below(static_cast<uint32_t>(payload.size() - 2)));
    } else if (cut < 22) {
      const Bytes more = RandomBytes(1 + Below(200));
      payload.insert(payload.end(), more.begin(), more.end());
    }
    return payload;
  }

  PacketShape RandomShape() {
    PacketShape shape;
    const uint32_t numbers = Below(100);
    shape.numbers = numbers < 15   ? PacketShape::Numbers::kAtRest
                    : numbers < 70 ? PacketShape::Numbers::kRandom
                                   : PacketShape::Numbers::kExtreme;
    const uint32_t text = Below(10);
    shape.textLength = text < 5 ? Below(21) : text < 8 ? Below(401) : (text == 8 ? 400 : 255);
    shape.listLength = Below(10) < 6 ? Below(6) : Below(61);
    shape.countRaise = Below(5) == 0 ? 1 + Below(3) : 0;
    shape.seed = static_cast<uint32_t>(random_());
    return shape;
  }

  // A place near the player's, or anywhere in the world, or at its edges.
  std::pair<uint16_t, uint16_t> Place(const Own& own) {
    const uint32_t where = Below(10);
    int32_t x = 0, y = 0;
    if (where < 7) {
      x = std::clamp(own.x + Between(-kNear, kNear), 0, kWorldEdge);
      y = std::clamp(own.y + Between(-kNear, kNear), 0, kWorldEdge);
    } else if (where < 9) {
      x = Between(0, kWorldEdge);
      y = Between(0, kWorldEdge);
    } else {
      x = Below(2) == 0 ? 0 : kWorldEdge;
      y = Below(2) == 0 ? 0 : kWorldEdge;
    }
    return {static_cast<uint16_t>(x), static_cast<uint16_t>(y)};
  }
  uint16_t World(const Own& own) {
    return static_cast<uint16_t>(Below(4) != 0 ? std::clamp(own.world, 0, kLastWorld)
                                               : Between(0, kLastWorld));
  }
  void PlaceObject(ObjectRecord& object, const Own& own) {
    std::tie(object.x, object.y) = Place(own);
    if (Below(3) == 0) object.id = own.id;
  }
  template <class Position>
  void PlaceIn(Position& at, const Own& own) {
    std::tie(at.x, at.y) = Place(own);
    at.world = World(own);
  }

  template <class Record>
  static Bytes Shaped(HostileFlood& flood, const Own& own) {
    Record record{};
    Bytes payload = ShapedPayload<Record>(flood.RandomShape(), &record);
    if constexpr (IsPlaced<Record>()) {
      if constexpr (std::is_same_v<Record, game_packets::ObjectMoved> ||
                    std::is_same_v<Record, game_packets::ObjectAdded>) {
        flood.PlaceObject(record.object, own);
      } else {
        flood.PlaceIn(record, own);
      }
      if constexpr (std::is_same_v<Record, game_packets::EnterWorld>) {
        // Accepted mostly, with each of the results that enter.
        record.result = flood.Below(4) != 0 ? kEnter[flood.Below(std::size(kEnter))]
                                            : kRefuse[flood.Below(std::size(kRefuse))];
      }
      const MVNPacket packet = BuildPacket(record);
      payload.assign(packet.Data().begin() + MVNPacket::kHeaderSize, packet.Data().end());
    } else {
      (void)own;
    }
    return payload;
  }

  std::mt19937 random_;
  HasCase hasCase_;
  std::vector<Layout> layouts_;
  Bytes entryNext_;
};

}  // namespace testing_support
