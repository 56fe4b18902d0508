#pragma once

#include <cstdint>
#include <map>

#include "net/ClientPackets.h"
#include "net/PacketFields.h"
#include "server/WorldObjects.h"

class GroundItems;
class WorldStage;
struct PeerState;

// What the stand-in server does when a player uses an object (23) or acts on
// one (11), for the world that owns it; every call runs under the world's
// lock.
//
// A use of a door (type 15 closed, 16 open) within kUseRange tiles of the
// player turns it (12 with the new type to the clients that see it), unless
// it turned less than kDoorSwingMs ago (a double click is one use) or,
// open, someone stands in its doorway. A closed door holds its cell. A use
// with x = y = 0 is of a carried item: one in the backpack with a use in
// "Server\\Items.txt" is used up (33 with the hit points or 67 with the mana
// it gives, then 18 with the backpack without it). An action on a ground
// item (any other object of an item's type) within kActRange tiles takes it
// out of the world (11 to the clients that saw it; later lists lack it), and
// an item that was carried or left by a creature into the backpack (18). A
// wrong id, an object out of reach or an item without a use: no answer.
class ObjectUse {
 public:
  static constexpr int kUseRange = 2;
  static constexpr int kActRange = 1;
  static constexpr uint32_t kDoorSwingMs = 1000;
  static constexpr uint16_t kClosedDoor = server_world::Standing::kClosedDoor;
  static constexpr uint16_t kOpenDoor = 16;

  ObjectUse(WorldStage& world, GroundItems& groundItems)
      : world_(world), groundItems_(groundItems) {}

  // True when the packet was about an object (or item) of this kind, answered
  // or not; false leaves it to the world's other reactions.
  bool Use(const PeerState& peer, const client_packets::Use& use);
  bool Act(const PeerState& peer, const client_packets::Act& act);

  static bool IsDoor(uint16_t type) { return type == kClosedDoor || type == kOpenDoor; }
  static bool IsGroundItem(uint16_t type);

 private:
  bool UseCarried(const PeerState& peer, uint32_t itemId);

  WorldStage& world_;
  GroundItems& groundItems_;
  std::map<uint32_t, uint32_t> turnedMs_;  // by door id
};
