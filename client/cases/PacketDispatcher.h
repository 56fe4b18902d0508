#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "client/cases/PacketCase.h"

class MVNPacket;

struct PacketCaseEntry {
  uint16_t type;
  PacketCase run;
};

// The types that have a case, each its own: 0 to 149 and 10000 to 10049
// (100 and 10000 are two types here, though their statistics share a slot).
// A type without a case only counts.
class PacketCaseTable {
 public:
  PacketCaseTable(std::initializer_list<PacketCaseEntry> entries);

  // Null when the type has no case.
  PacketCase Find(uint16_t type) const;
  // Gives a type its case (null: none); throws std::out_of_range for a type
  // outside the two ranges.
  void Set(uint16_t type, PacketCase run);

 private:
  static constexpr uint16_t kLowTypes = 150;
  static constexpr uint16_t kHighFirst = 10000;
  static constexpr uint16_t kHighTypes = 50;

  std::array<PacketCase, kLowTypes> low_{};
  std::array<PacketCase, kHighTypes> high_{};
};

// The game's cases, one line per packet type with a handler.
const PacketCaseTable& GamePacketCases();

// Applies one server packet on the packet thread, read from the start of its
// payload: the server counts as heard from; a keep-alive while the window is
// inactive is only answered; otherwise the type is counted in
// PacketTypeStats and its case runs, its CPU time added. A packet too short
// for its type throws MVNPacketException (traced "* PAK = 0, " and the
// type), and so does a case that reads past the packet; the receive callback
// drops such a packet and goes on.
void HandlePacket(MVNPacket& packet);
// The same around other cases.
void DispatchPacket(MVNPacket& packet, const PacketCaseTable& cases);
