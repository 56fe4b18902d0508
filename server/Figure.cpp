/*
 * Places the figures the server plays, describes them to clients and decides whether a player is
 * close enough to be answered. Addressed ties this together: it finds the figure by id, looks up
 * the peer's player, checks the distance and then runs the caller's answer.
 */
#include "server/Figure.h"

#include <algorithm>
#include <cstdlib>

#include "net/GamePackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "server/GameServer.h"

namespace {

// The colour of a figure's speech (the clients show their own).
constexpr uint32_t kSpeechColour = 0xFFFFFF;

// Clamped while still signed: a start of 5 with an offset of -10 gives -5 and so 0, where
// narrowing first would give 65531.
uint16_t OnMap(int32_t v) {
  return static_cast<uint16_t>(std::clamp<int32_t>(v, 0, server_world::kWorldSize - 1));
}

}  // namespace

Figure Figure::Standing(uint32_t id, uint16_t type, std::string name,
                        const server_world::Start& start, int32_t dx, int32_t dy) {
  return {id, type, std::move(name), {start.world, OnMap(start.x + dx), OnMap(start.y + dy)}};
}

ObjectRecord Figure::Record() const {
  ObjectRecord r;
  r.x = place.x;
  r.y = place.y;
  r.wireType = r.type = type;
  r.id = id;
  r.kind = kCharacterClass;
  return r;
}

// Each axis is measured on its own, so the area is a square: with 3 tiles, a player 3 across and 3
// down is near, one 4 across is not.
bool Figure::Near(const WorldPlayer& player, int32_t tiles) const {
  return player.place.world == place.world && std::abs(player.place.x - place.x) <= tiles &&
         std::abs(player.place.y - place.y) <= tiles;
}

void Figure::Say(GameServer& server, const WorldPlayer& to, const std::string& text) const {
  MVNPacket packet = BuildPacket(game_packets::Speech{id, 0, kSpeechColour, text});
  server.SendTo(to.peer, packet);
}

std::optional<size_t> Figure::Find(const std::vector<Figure>& figures, uint32_t id) {
  for (size_t n = 0; n < figures.size(); ++n)
    if (figures[n].id == id) return n;
  return std::nullopt;
}

std::optional<size_t> Figure::FindNear(const std::vector<Figure>& figures, uint32_t id,
                                       const WorldPlayer& player, int32_t tiles) {
  const std::optional<size_t> n = Find(figures, id);
  if (!n || !figures[*n].Near(player, tiles)) return std::nullopt;
  return n;
}

// True means the id belongs to one of these figures, not that it answered: a player who is missing
// or too far away still gives true, so a caller trying several lists can stop here.
bool Figure::Addressed(WorldPlayers& world, const PeerState& peer,
                       const std::vector<Figure>& figures, uint32_t id, int32_t tiles,
                       const Answer& answer) {
  if (!Find(figures, id)) return false;
  const std::optional<WorldPlayer> player = world.PlayerOf(peer);
  if (!player) return true;
  if (const std::optional<size_t> n = FindNear(figures, id, *player, tiles)) answer(*n, *player);
  return true;
}
