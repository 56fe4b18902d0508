#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include "net/PacketFields.h"
#include "platform/sockets/SocketAddress.h"
#include "server/PopulationFiles.h"
#include "server/RateLimit.h"
#include "server/ServerWorldFiles.h"

// What the stand-in server's world holds, as GameWorld keeps it under the
// world's lock and its parts see it (server/WorldStage.h).
namespace server_world {

// Object ids by kind; characters take the store's player ids. The figures
// the server plays: merchant, trainer, "Aldo" (to kLastFigureId), then the
// characters of "Server\\Npcs.txt" (from kFirstNpcId).
inline constexpr uint32_t kFirstFigureId = 0x00010001;
inline constexpr uint32_t kLastFigureId = 0x00010003;
static_assert(kFirstNpcId == kLastFigureId + 1);
inline constexpr uint32_t kFirstCreatureId = 0x00020001;
inline constexpr uint32_t kFirstGroundItemId = 0x00030001;
inline constexpr uint32_t kFirstFixedObjectId = 0x00040001;

// Each client is told of the objects within this many tiles of its character.
inline constexpr int kViewRange = 16;

// The larger of the two distances along x and y.
inline int Distance(const Place& a, const Place& b) {
  return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}
// In one world, at most `tiles` apart.
inline bool Within(const Place& a, const Place& b, int tiles) {
  return a.world == b.world && Distance(a, b) <= tiles;
}
inline bool InRange(const Place& a, const Place& b) {
  return Within(a, b, kViewRange);
}
inline std::string PlaceText(const Place& p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") in world " +
         std::to_string(p.world);
}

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
  // (Movement's).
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

  ObjectRecord Record() const {
    ObjectRecord r;
    r.x = place.x;
    r.y = place.y;
    r.wireType = r.type = figure;
    r.id = id;
    return r;
  }
};

// A killed creature lies there in its short-lived form: its type this much
// higher.
inline constexpr uint16_t kShortLivedShift = 5000;
inline uint16_t ShortLivedType(uint16_t type) {
  return static_cast<uint16_t>(type + kShortLivedShift);
}
// Hit points as a percentage of the most, 0 to 100.
inline uint8_t Percent(uint32_t hitPoints, uint32_t most) {
  if (most == 0) return 0;
  return static_cast<uint8_t>(std::min<uint64_t>(100, uint64_t{hitPoints} * 100 / most));
}

struct Creature {
  // Killed or gone through a portal, it is back at its home this much later.
  static constexpr uint32_t kReturnMs = 60000;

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
  // What the clients are told of it: killed, its short-lived type while it
  // lies there; its hit points as its status.
  ObjectRecord Record() const {
    ObjectRecord r;
    r.x = place.x;
    r.y = place.y;
    r.wireType = r.type = diedMs ? ShortLivedType(spawn.type) : spawn.type;
    r.id = id;
    if (kind) r.status = Percent(hitPoints, kind->hitPoints);
    return r;
  }
};

// An object that stands still: a figure, a ground item, a fixed object.
struct Standing {
  static constexpr uint16_t kClosedDoor = 15;
  static constexpr uint16_t kFirstCharacterType = 10001;

  uint16_t world = 0;
  ObjectRecord object;
  std::string name;

  // It holds its cell: a closed door, a character or a creature.
  bool Blocks() const { return object.type == kClosedDoor || object.type >= kFirstCharacterType; }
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
