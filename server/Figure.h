#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "net/PacketFields.h"
#include "server/ServerWorldFiles.h"
#include "server/WorldPlayers.h"

class GameServer;
struct PeerState;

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

  // The index of the figure with the id among `figures`; with a player, only
  // when it stands within `tiles` of the player.
  static std::optional<size_t> Find(const std::vector<Figure>& figures, uint32_t id);
  static std::optional<size_t> FindNear(const std::vector<Figure>& figures, uint32_t id,
                                        const WorldPlayer& player, int32_t tiles);
  // A talk (30) or an act (11) on the object `id`: false when none of
  // `figures` is it; else true, and `answer` runs with the figure's index
  // and the peer's player when that stands within `tiles` of it.
  using Answer = std::function<void(size_t figure, const WorldPlayer& player)>;
  static bool Addressed(WorldPlayers& world, const PeerState& peer,
                        const std::vector<Figure>& figures, uint32_t id, int32_t tiles,
                        const Answer& answer);
};
