#pragma once

#include <cstdint>
#include <string>

#include "net/PacketFields.h"
#include "server/ServerWorldFiles.h"
#include "server/WorldPlayers.h"

class GameServer;

// One figure the server plays (a merchant, a trainer, a resident): it
// stands still where its data puts it, relative to the world's start, and
// the clients list it as a character (class request 1), which a player
// selects to talk to.
struct Figure {
  static constexpr uint8_t kCharacterClass = 1;

  uint32_t id = 0;
  uint16_t type = 0;  // the drawing it shows
  std::string name;
  server_world::Place place;

  // At (dx, dy) from the start; a place outside the world is moved to its edge.
  static Figure Standing(uint32_t id, uint16_t type, std::string name,
                         const server_world::Start& start, int32_t dx, int32_t dy);
  ObjectRecord Record() const;
  // Within `tiles` of the player, in its world.
  bool Near(const WorldPlayer& player, int32_t tiles) const;
  // Its speech (27) to one player.
  void Say(GameServer& server, const WorldPlayer& to, const std::string& text) const;
};
