#pragma once

#include "net/ClientPackets.h"
#include "server/PopulationFiles.h"
#include "server/WorldPlayers.h"

class GameServer;
struct PeerState;

// What a player in the world asks of it beside its character: who else is
// in the world (51, each with the world it is in), the spells it knows
// with its mana (62, opening the spellbook as asked) and the function keys'
// queries (72, whose code the answer 73 carries back).
class PlayerQueries {
 public:
  PlayerQueries(GameServer& server, WorldPlayers& world, server_world::SpellBook spells);

  void OnPlayerList(PeerState& peer, const client_packets::PlayerListRequest& request);
  void OnSpellList(PeerState& peer, const client_packets::SpellListRequest& request);
  void OnFunctionKey(PeerState& peer, const client_packets::FunctionKeyQuery& query);

 private:
  GameServer& server_;
  WorldPlayers& world_;
  server_world::SpellBook spells_;
};
