#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sockets/SocketAddress.h"
#include "server/ServerWorldFiles.h"

class CharacterStore;
struct CharacterRecord;
struct PeerState;

// A character in the world, as the world's people (the chat, the groups,
// the figures) see it.
struct WorldPlayer {
  platform::SocketAddress peer;
  std::string name;
  uint32_t id = 0;
  server_world::Place place;
};

// What the world's people ask of the world: the characters in it, their
// records and what the world sends them of those. Every call comes under
// the world's lock.
class WorldPlayers {
 public:
  virtual ~WorldPlayers() = default;

  // The character the peer plays in the world; none when it plays none.
  virtual std::optional<WorldPlayer> PlayerOf(const PeerState& peer) = 0;
  // Every character in the world.
  virtual std::vector<WorldPlayer> Players() = 0;
  virtual CharacterStore& Characters() = 0;
  // The items and skills there are.
  virtual const server_world::World& Kinds() const = 0;
  // The game's milliseconds.
  virtual uint32_t GameMs() = 0;
  // The record's backpack (18, not opening the box), statistics (43) and
  // skills (39) to the peer.
  virtual void SendBackpack(const PeerState& peer, const CharacterRecord& c) = 0;
  virtual void SendStatistics(const PeerState& peer, const CharacterRecord& c) = 0;
  virtual void SendSkills(const PeerState& peer, const CharacterRecord& c) = 0;
};
