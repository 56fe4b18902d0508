#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "net/ClientPackets.h"
#include "server/CharacterStore.h"
#include "server/Figure.h"
#include "server/ServerSocietyFiles.h"
#include "server/WorldPlayers.h"

class GameServer;
struct PeerState;

// The trainers of "Server\\Trainers.txt", each standing where its data
// says. A player within kReach tiles who selects one (30 with an empty
// text) or acts on it (11) hears it (27) and gets its offer on the known
// skills (40); one who says "learn" to it gets the skills it teaches that
// the player lacks (55). Training (40: each known skill once, at most its
// value + the trainer's ABOVE, all at most the trainer's points) that the
// money pays raises the skills, answered by the statistics (43), the skills
// (39) and the money (53); a lesson (55) the money pays adds the skill at
// kFirstValue, answered by the skills and the money. Anything else changes
// nothing.
class Trainers {
 public:
  static constexpr uint16_t kFigureType = 10006;
  static constexpr int32_t kReach = 3;
  static constexpr uint16_t kFirstValue = 1;
  static constexpr const char* kGreeting = "Which of your skills shall we work on?";

  Trainers(GameServer& server, WorldPlayers& world, std::vector<server_world::Trainer> trainers);

  const std::vector<Figure>& Figures() const { return figures_; }
  // True when the talk or act is to one of the trainers.
  bool OnTalk(PeerState& peer, const client_packets::Talk& talk);
  bool OnAct(PeerState& peer, const client_packets::Act& act);
  void OnTrain(PeerState& peer, const client_packets::TrainSkills& train);
  void OnLearn(PeerState& peer, const client_packets::LearnSkill& learn);

 private:
  // The greeting (27) and the training offer (40).
  void OfferTraining(size_t trainer, const PeerState& peer, const WorldPlayer& player);
  void OfferLessons(size_t trainer, const PeerState& peer, const WorldPlayer& player);
  void SendMoney(const PeerState& peer, const CharacterRecord& c);

  GameServer& server_;
  WorldPlayers& world_;
  std::vector<server_world::Trainer> trainers_;
  std::vector<Figure> figures_;
};
