#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "net/PacketFields.h"
#include "platform/sockets/SocketAddress.h"
#include "server/PopulationFiles.h"
#include "server/RateLimit.h"
#include "server/ServerWorldFiles.h"

// What the stand-in server's world holds, as GameWorld and the classes that
// play it keep it under the world's lock.
namespace server_world {

// A character in the world, by the peer that plays it.
struct Walker {
  // At most this many sayings (27) in a window.
  static constexpr size_t kSayings = 5;
  static constexpr uint32_t kSayingsMs = 10000;
  // Two steps' worth, so the step a walk sends as soon as the first shows
  // goes.
  static constexpr uint32_t kStepCreditMs = 200;

  platform::SocketAddress peer;
  std::string name;
  uint32_t id = 0;
  uint16_t figure = 0;
  Place place;
  bool stepped = false;
  uint32_t lastStepMs = 0;
  // The milliseconds its steps earned, kStepMs a step, kStepBurst at most
  // (GameWorld's).
  uint32_t stepCredit = kStepCreditMs;
  // The client asked for the objects of its last entry or teleport.
  bool ready = false;
  bool dead = false;
  uint32_t diedMs = 0;
  std::set<uint32_t> inView;  // what its client was told of
  // Its last blow (24), what it talked to last (30) and what it said (27).
  std::optional<uint32_t> lastBlowMs;
  uint32_t talkPartner = 0;
  RateLimit sayings{kSayings, kSayingsMs};
};

struct Creature {
  uint32_t id = 0;
  Spawn spawn;
  Place place;
  std::optional<uint32_t> nextMoveMs;  // drawn at its first tick
  // Its kind in the population; null: it never fights.
  const CreatureKind* kind = nullptr;
  uint32_t hitPoints = 0;
  std::optional<uint32_t> nextStrikeMs;  // while a walker is within its reach
  // Killed, it lies there until it goes; gone, it is back home then.
  std::optional<uint32_t> diedMs;
  std::optional<uint32_t> returnMs;

  bool Alive() const { return !returnMs; }
  bool Listed() const { return !returnMs || diedMs; }
};

// An object that stands still: a figure, a ground item, a fixed object.
struct Standing {
  uint16_t world = 0;
  ObjectRecord object;
  std::string name;
};

// An object of the world by its id: where it stands, its record and what it is.
struct Located {
  Place place;
  ObjectRecord record;
  Walker* walker = nullptr;
  Creature* creature = nullptr;
  Standing* standing = nullptr;
};

}  // namespace server_world
