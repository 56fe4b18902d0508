#pragma once

#include <cstdint>
#include <vector>

#include "net/ClientPackets.h"
#include "server/Chat.h"
#include "server/Figure.h"
#include "server/Groups.h"
#include "server/Merchants.h"
#include "server/PlayerQueries.h"
#include "server/PopulationFiles.h"
#include "server/Residents.h"
#include "server/ServerSocietyFiles.h"
#include "server/Trainers.h"
#include "server/WorldPlayers.h"

class GameServer;
class Reactions;
struct PeerState;

// The world's people and their talk: the chat, the groups, the merchants,
// the trainers, the residents and what a player asks of the world, from the
// data of ServerSocietyFiles.h. The world calls every part under its lock.
class Community {
 public:
  // The spells are those every character knows.
  Community(GameServer& server, WorldPlayers& world, server_world::Society society,
            server_world::SpellBook spells);

  // The figures standing in the world (merchants, trainers, residents).
  std::vector<Figure> Figures() const;
  // The reactions to the packets only the community answers.
  void Install(Reactions& reactions);

  // The reactions to packets the world's other parts answer too: true when
  // a talk (30) or an act (11) was to a figure of the community, or a
  // speech (27) was taken up by a resident (it is still everyone's to hear).
  bool OnTalk(PeerState& peer, const client_packets::Talk& talk);
  bool OnAct(PeerState& peer, const client_packets::Act& act);
  bool OnSay(PeerState& peer, const client_packets::Say& say);

  // A player entered the world, left it, or its hit points changed.
  void Entered(const WorldPlayer& player);
  void Gone(const WorldPlayer& player);
  void HitPointsChanged(uint32_t id, uint32_t hitPoints, uint32_t maxHitPoints);
  void Tick(uint32_t nowMs);

 private:
  Chat chat_;
  Groups groups_;
  Merchants merchants_;
  Trainers trainers_;
  Residents residents_;
  PlayerQueries queries_;
};
