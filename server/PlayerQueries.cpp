/*
 * Answers three kinds of question from a client, each with one packet built from the server's
 * present state and sent back to the asking peer alone. Every handler first looks the peer up
 * among the world's players and drops the request without a reply when it is not one of them. The
 * handlers keep nothing between requests.
 */
#include "server/PlayerQueries.h"

#include "net/BoxListPackets.h"
#include "net/GamePackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "server/CharacterStore.h"
#include "server/GameServer.h"
#include "server/PeerState.h"

namespace {

// Numbers other than 0 and 1 all take the last name, so world 7 reads "Caverns" too and the result
// is never null.
const char* WorldName(uint16_t world) {
  switch (world) {
    case 0:
      return "Surface";
    case 1:
      return "Dungeons";
    default:
      return "Caverns";
  }
}

}  // namespace

PlayerQueries::PlayerQueries(GameServer& server, WorldPlayers& world,
                             server_world::SpellBook spells)
    : server_(server), world_(world), spells_(std::move(spells)) {}

void PlayerQueries::OnPlayerList(PeerState& peer, const client_packets::PlayerListRequest&) {
  if (!world_.PlayerOf(peer)) return;
  game_packets::PlayerList list;
  for (const WorldPlayer& p : world_.Players())
    list.players.push_back({p.name, WorldName(p.place.world)});
  MVNPacket packet = BuildPacket(list);
  server_.SendTo(peer.address, packet);
}

void PlayerQueries::OnSpellList(PeerState& peer, const client_packets::SpellListRequest& request) {
  const std::optional<WorldPlayer> player = world_.PlayerOf(peer);
  if (!player) return;
  // The mana is the stored character's, while the spells come from the one book this object holds,
  // so two players differ only in their mana.
  const std::optional<CharacterRecord> c = world_.Characters().Find(player->name);
  if (!c) return;
  game_packets::SpellList list;
  list.open = request.value;
  list.mana = c->mana;
  list.maxMana = c->maxMana;
  for (const server_world::SpellKind& s : spells_.spells)
    list.spells.push_back({s.spellId, s.targetType, s.mana, s.name});
  MVNPacket packet = BuildPacket(list);
  server_.SendTo(peer.address, packet);
}

void PlayerQueries::OnFunctionKey(PeerState& peer, const client_packets::FunctionKeyQuery& query) {
  if (!world_.PlayerOf(peer)) return;
  MVNPacket packet = BuildPacket(game_packets::FunctionKeyAnswer{query.value});
  server_.SendTo(peer.address, packet);
}
