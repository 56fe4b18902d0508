#pragma once

#include <cstdint>

#include "net/ClientPackets.h"
#include "server/ServerWorldFiles.h"
#include "server/WorldObjects.h"
#include "server/WorldTerrain.h"

class WorldStage;
struct PeerState;

// Where each character stands and what its client sees, played under the
// world's lock: the server decides both.
//
// A step (1 to 8) moves the character to the next cell of its direction when
// that cell is inside the world, not blocked by the terrain and not held by
// a creature or another character, and is answered with the position (9)
// either way. A walker earns a step each kStepMs, kStepBurst at the most (a
// walk's second step comes as soon as its first is shown, the next ones a
// scroll apart): a step with none earned is answered unchanged, and so is
// every step of a dead character. The position the client reports (16)
// never moves it: a report that differs is answered with the true one; one
// asked for (9) is answered.
//
// Each client is told of the objects within kViewRange tiles: all of them
// when it asks (46), then those that come, move and go as its character
// steps. A step onto a hazard costs its damage (33 with the hit points
// left); at none the character dies. A step onto a portal teleports (57),
// but only once the client asked for the objects of its last entry or
// teleport, so that it never gets a teleport it would drop; until then the
// teleport waits for that request.
//
// A character in the world that asks the time of day (45) is answered with
// the world's (45). What the client sends right after that request (60) and
// which objects it lost sight of (36) the server reads and lets be: it keeps
// no account of them.
class Movement {
 public:
  static constexpr uint32_t kStepMs = 100;
  static constexpr uint32_t kStepBurst = 2;
  static_assert(server_world::Walker::kStepCreditMs == kStepBurst * kStepMs);

  // The ground and terrain must outlive it.
  Movement(WorldStage& world, const server_world::Ground& ground,
           const server_world::Terrain& terrain);
  Movement(const Movement&) = delete;
  Movement& operator=(const Movement&) = delete;

  void OnStep(PeerState& peer, const client_packets::Step& step);
  void OnPositionRequest(PeerState& peer, const client_packets::PositionRequest& request);
  void OnPositionReport(PeerState& peer, const client_packets::PositionReport& report);
  void OnReady(PeerState& peer, const client_packets::Ready& ready);
  void OnTime(PeerState& peer, const client_packets::TimeRequest& request);
  void OnTimeCompanion(PeerState& peer, const client_packets::TimeRequestCompanion& companion);
  void OnTargetOutOfRange(PeerState& peer, const client_packets::TargetOutOfRange& target);

 private:
  // Moves a walker that stepped to `to`: hazards, portals and the clients.
  void StepTo(server_world::Walker& w, const server_world::Place& to);
  void Teleport(server_world::Walker& w, const server_world::Place& to);
  // What comes into a walker's range and what leaves it after it moved.
  void RefreshView(server_world::Walker& w);
  void SendPosition(const server_world::Walker& w);

  WorldStage& world_;
  const server_world::Ground& ground_;
  const server_world::Terrain& terrain_;
};
