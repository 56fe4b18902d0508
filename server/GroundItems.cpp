/*
 * Moves items between a character's backpack and the ground. An item on the ground lives twice
 * under one id: as a standing object that clients see and, in lying_, as the carried item with its
 * full data. OnDrop takes the item out of the stored backpack and has Lay put it down; Take gives
 * the data back.
 */
#include "server/GroundItems.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "net/GamePackets.h"
#include "server/WorldStage.h"

using server_world::kFirstFixedObjectId;
using server_world::kFirstGroundItemId;

GroundItems::GroundItems(WorldStage& world, const server_world::Terrain& terrain)
    : world_(world), terrain_(terrain) {}

// Ids go round from kFirstGroundItemId to kFirstFixedObjectId - 1 and start over, so a freed id is
// not used again until the round comes back to it. Ids still standing are passed over.
uint32_t GroundItems::NextId() {
  constexpr uint32_t kIds = kFirstFixedObjectId - kFirstGroundItemId;
  for (uint32_t tries = 0; tries < kIds; ++tries) {
    const uint32_t id = next_;
    next_ = next_ + 1 == kFirstFixedObjectId ? kFirstGroundItemId : next_ + 1;
    if (!world_.StandingOf(id)) return id;
  }
  return 0;  // every id lies on the ground
}

void GroundItems::Lay(const server_world::Place& at, const CarriedItem& item) {
  const uint32_t id = NextId();
  if (id == 0) return;
  ObjectRecord r;
  r.x = at.x;
  r.y = at.y;
  r.wireType = r.type = item.appearance;
  r.id = id;
  world_.PutStanding({at.world, r, item.name});
  lying_[id] = item;
  world_.EachWalker([&](server_world::Walker& w) {
    if (!w.ready || !server_world::InRange(at, w.place)) return;
    // PutStanding tells no client, so Lay does; noting the id in inView lets a later Vanished
    // reach this client.
    w.inView.insert(id);
    world_.Send(w.peer, game_packets::ObjectAdded{r});
  });
}

// Gives an item out once: a second call for the id finds nothing. The standing object is left for
// the caller to remove.
std::optional<CarriedItem> GroundItems::Take(uint32_t id) {
  const auto it = lying_.find(id);
  if (it == lying_.end()) return std::nullopt;
  CarriedItem item = std::move(it->second);
  lying_.erase(it);
  return item;
}

void GroundItems::OnDrop(PeerState& peer, const client_packets::DropItem& drop) {
  const server_world::Walker* w = world_.WalkerOf(peer);
  if (!w || w->dead) return;
  std::optional<CarriedItem> dropped;
  CharacterRecord after;
  // Finding, copying and erasing happen in one change of the record, so an item cannot be dropped
  // twice. `after` keeps the resulting backpack for the answer below.
  world_.Characters().Change(w->name, [&](CharacterRecord& c) {
    const auto item = std::find_if(c.backpack.begin(), c.backpack.end(),
                                   [&](const CarriedItem& i) { return i.id == drop.id; });
    if (item == c.backpack.end()) return;
    dropped = *item;
    c.backpack.erase(item);
    after = c;
  });
  if (!dropped) {
    world_.RefuseOnce(peer, drop.kType, "drops an item it does not carry");
    return;
  }
  server_world::Place at{w->place.world, drop.x, drop.y};
  if (!server_world::IsPlace(at) || !server_world::Within(w->place, at, kDropReach) ||
      terrain_.Blocked(at))
    at = w->place;
  Lay(at, *dropped);
  world_.Log(w->name + " drops " + dropped->name);
  world_.SendBackpack(peer, after);
}
