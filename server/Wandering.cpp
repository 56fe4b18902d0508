/*
 * Moves the creatures that are not fighting. Tick draws each a time and a direction, checks the
 * target tile, then moves the creature and tells the clients. A portal tile hands it to
 * LeaveThroughPortal instead, whose returnMs keeps later ticks from moving it while set.
 */
#include "server/Wandering.h"

#include <cstdlib>

#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "platform/time/Clock.h"
#include "server/Combat.h"
#include "server/Speech.h"
#include "server/WorldStage.h"

namespace {

using server_world::Creature;
using server_world::Place;

// The object event of a creature gone through a portal.
constexpr uint16_t kVanishedEvent = 11;

}  // namespace

void Wandering::Tick(uint32_t nowMs) {
  using client_packets::Step;
  for (Creature& c : world_.Creatures()) {
    if (!c.nextMoveMs) c.nextMoveMs = nowMs + world_.Draw(kWanderMinMs, kWanderMaxMs);
    if (!platform::IsDue(nowMs, *c.nextMoveMs)) continue;
    // Drawn before the checks, so a creature that is blocked or fighting waits a full interval
    // rather than trying at each tick.
    c.nextMoveMs = nowMs + world_.Draw(kWanderMinMs, kWanderMaxMs);
    // One that fights stands its ground.
    if (!c.Alive() || combat_.Engaged(c)) continue;
    const Step::Offset d =
        Step::OffsetOf(static_cast<uint16_t>(world_.Draw(Step::kFirstType, Step::kLastType)));
    // Signed, so a step down from x 0 gives -1 and is refused below instead of becoming 65535.
    const int32_t x = c.place.x + d.dx, y = c.place.y + d.dy;
    const int32_t r = c.spawn.radius;
    if (std::abs(x - c.spawn.home.x) > r || std::abs(y - c.spawn.home.y) > r) continue;
    // Home lies inside the world, and the radius keeps it there.
    const Place to{c.place.world, static_cast<uint16_t>(x), static_cast<uint16_t>(y)};
    if (x < 0 || y < 0 || terrain_.Blocked(to) || world_.Held(to)) continue;
    c.place = to;
    if (ground_.PortalAt(to)) {
      LeaveThroughPortal(c);
      continue;
    }
    world_.Moved(c.place, c.Record());
  }
}

void Wandering::LeaveThroughPortal(Creature& c) {
  c.returnMs = world_.GameMs() + Creature::kReturnMs;
  c.nextStrikeMs.reset();
  world_.EachWalker([&](server_world::Walker& w) {
    // The erase returns 1 just for a client that was told of the creature, so the others get no
    // event.
    if (w.inView.erase(c.id)) world_.Send(w.peer, game_packets::ObjectEvent{c.id, kVanishedEvent});
  });
  speech_.Forget(c.id);
}
