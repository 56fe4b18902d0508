#pragma once

#include <cstdint>
#include <vector>

#include "net/ClientPackets.h"
#include "server/Figure.h"
#include "server/ServerSocietyFiles.h"
#include "server/WorldPlayers.h"

class GameServer;
class Groups;
struct PeerState;

// The residents of "Server\\Residents.txt": figures the server plays, each
// standing where its data says. Selected (30 with an empty text) within
// kTalkRange tiles one greets the player (27); told "join" (30, or said in
// 27 within kReach tiles) it invites the player into its group. Their
// pages and channels are the chat's, their groups the groups'.
class Residents {
 public:
  static constexpr uint16_t kFigureType = 10007;
  static constexpr int32_t kReach = 3;
  static constexpr int32_t kTalkRange = 16;
  static constexpr const char* kJoinWord = "join";
  static constexpr const char* kGreeting = "Hello! Say \"join\" and I will come along.";

  // Where the residents stand, from the start.
  static std::vector<Figure> FiguresOf(const std::vector<server_world::Resident>& residents,
                                       const server_world::Start& start);

  Residents(GameServer& server, WorldPlayers& world, Groups& groups, std::vector<Figure> figures);

  const std::vector<Figure>& Figures() const { return figures_; }
  // True when the talk is to a resident.
  bool OnTalk(PeerState& peer, const client_packets::Talk& talk);
  // True when a resident near the speaker took the speech up; the speech
  // is still everyone's to hear.
  bool OnSay(PeerState& peer, const client_packets::Say& say);

 private:
  GameServer& server_;
  WorldPlayers& world_;
  Groups& groups_;
  std::vector<Figure> figures_;
};
