/*
 * Decides each step on the server's own record of the walker and keeps its client's view in line
 * with it. A step passes the time credit and the cell test, then is stored, shown to the others
 * and followed by hazard and portal. The set of ids in view and the ready flag tie the methods
 * together: OnReady fills the set and raises the flag, RefreshView sends the differences, and
 * Teleport clears both until the client asks again.
 */
#include "server/Movement.h"

#include <algorithm>
#include <set>

#include "net/GamePackets.h"
#include "server/CharacterStore.h"
#include "server/PeerState.h"
#include "server/WorldStage.h"

using server_world::Place;
using server_world::Walker;

Movement::Movement(WorldStage& world, const server_world::Ground& ground,
                   const server_world::Terrain& terrain)
    : world_(world), ground_(ground), terrain_(terrain) {}

void Movement::OnStep(PeerState& peer, const client_packets::Step& step) {
  Walker* w = world_.WalkerOf(peer);
  if (!w) return;
  const uint32_t now = world_.GameMs();
  // The time since the last step earns steps; one too soon costs nothing.
  if (w->stepped)
    w->stepCredit = static_cast<uint32_t>(
        std::min<uint64_t>(kStepBurst * kStepMs,
                           uint64_t{w->stepCredit} + static_cast<uint32_t>(now - w->lastStepMs)));
  w->stepped = true;
  // Set for a refused step too, because its waiting time is already in the credit and must not
  // count twice.
  w->lastStepMs = now;
  if (w->dead || w->stepCredit < kStepMs) {
    SendPosition(*w);
    return;
  }
  // Paid before the cell is looked at, so a step against a wall uses up credit as well.
  w->stepCredit -= kStepMs;
  const client_packets::Step::Offset d = client_packets::Step::OffsetOf(step.direction);
  // Signed, so that a step off the low edge shows as -1 and not as a large coordinate.
  const int32_t x = w->place.x + d.dx, y = w->place.y + d.dy;
  const bool inside =
      x >= 0 && y >= 0 && x < server_world::kWorldSize && y < server_world::kWorldSize;
  // The zeros stand in for a cell outside the world. They are not looked up, because the test
  // below stops at the first condition.
  const Place to{w->place.world, static_cast<uint16_t>(inside ? x : 0),
                 static_cast<uint16_t>(inside ? y : 0)};
  if (!inside || terrain_.Blocked(to) || world_.Held(to)) {
    SendPosition(*w);
    return;
  }
  StepTo(*w, to);
}

void Movement::OnPositionRequest(PeerState& peer, const client_packets::PositionRequest&) {
  if (Walker* w = world_.WalkerOf(peer)) SendPosition(*w);
}

void Movement::OnPositionReport(PeerState& peer, const client_packets::PositionReport& report) {
  Walker* w = world_.WalkerOf(peer);
  // Only corrected: where the client thinks it stands moves nothing.
  if (w && (report.x != w->place.x || report.y != w->place.y)) SendPosition(*w);
}

void Movement::OnReady(PeerState& peer, const client_packets::Ready&) {
  Walker* w = world_.WalkerOf(peer);
  if (!w) return;
  game_packets::ObjectsAround around;
  // Rebuilt together with the list sent, so the set holds just what the client has been told of.
  w->inView.clear();
  world_.EachObject(w->id, [&](const Place& place, const ObjectRecord& object) {
    if (!server_world::InRange(place, w->place)) return;
    around.objects.push_back(object);
    w->inView.insert(object.id);
  });
  world_.Send(peer.address, around);
  // Raised before the portal check, since Teleport lowers it again. Two portals that lead to each
  // other therefore move the character once per request, not in a loop.
  w->ready = true;
  // A portal stepped on before waits for this request.
  if (const server_world::Portal* portal = ground_.PortalAt(w->place); portal && !w->dead)
    Teleport(*w, portal->to);
}

void Movement::OnTime(PeerState& peer, const client_packets::TimeRequest&) {
  if (!world_.WalkerOf(peer)) return;
  world_.Send(peer.address, game_packets::TimeOfDay{world_.Now()});
}

void Movement::OnTimeCompanion(PeerState&, const client_packets::TimeRequestCompanion&) {}

void Movement::OnTargetOutOfRange(PeerState&, const client_packets::TargetOutOfRange&) {}

void Movement::StepTo(Walker& w, const Place& to) {
  w.place = to;
  const uint16_t damage = terrain_.Damage(to);
  uint32_t hitPoints = 0, maxHitPoints = 0;
  world_.StoreWalker(w, [&](CharacterRecord& c) {
    // Stops at 0, as a plain subtraction would wrap: 5 hit points and a damage of 8 leave 0.
    c.hitPoints = c.hitPoints > damage ? c.hitPoints - damage : 0;
    hitPoints = c.hitPoints;
    maxHitPoints = c.maxHitPoints;
  });
  SendPosition(w);
  world_.Moved(w.place, w.Record());
  RefreshView(w);
  if (damage > 0) {
    world_.TellHitPoints(w, hitPoints, maxHitPoints);
    if (hitPoints == 0) {
      // Leaves before the portal check, so a character killed by the cell is not teleported by it.
      world_.Die(w);
      return;
    }
  }
  if (const server_world::Portal* portal = ground_.PortalAt(to); portal && w.ready)
    Teleport(w, portal->to);
}

void Movement::Teleport(Walker& w, const Place& to) {
  w.place = to;
  w.ready = false;
  world_.StoreWalker(w);
  // Its client forgets all it saw and asks anew (46); the others see it go
  // and, near the target, come.
  w.inView.clear();
  world_.Vanished(w.id);
  world_.Moved(w.place, w.Record());
  world_.Send(w.peer, game_packets::Teleport{to.x, to.y, to.world});
  world_.Log(w.name + " teleports to " + server_world::PlaceText(to));
}

void Movement::RefreshView(Walker& w) {
  // Until the client asks for its surroundings there is nothing to update; OnReady then sends the
  // whole list.
  if (!w.ready) return;
  game_packets::ObjectsInView come;
  std::set<uint32_t> now;
  world_.EachObject(w.id, [&](const Place& place, const ObjectRecord& object) {
    if (!server_world::InRange(place, w.place)) return;
    now.insert(object.id);
    if (!w.inView.count(object.id)) come.objects.push_back(object);
  });
  // With 1, 2 and 3 in view before and 2, 3 and 4 now, the client is told to remove 1 and is sent
  // 4.
  for (uint32_t id : w.inView)
    if (!now.count(id)) world_.Send(w.peer, game_packets::RemoveObject{0, id});
  if (!come.objects.empty()) world_.Send(w.peer, come);
  w.inView = std::move(now);
}

void Movement::SendPosition(const Walker& w) {
  world_.Send(w.peer, game_packets::OwnPosition{w.place.x, w.place.y, w.place.world});
}
