/*
 * Handles doors, carried items and items on the ground. Use splits on the coordinates: zeros lead
 * to the backpack, anything else to a door. The bool returned says whose packet it was, not
 * whether it worked, so a door out of reach still gives true. Door state lives in the world's
 * standing object, with the time of the last turn kept here by id; both item paths end in a
 * changed character record and a new backpack for the client.
 */
#include "server/ObjectUse.h"

#include <algorithm>
#include <optional>
#include <string>

#include "net/GamePackets.h"
#include "platform/time/Clock.h"
#include "server/CharacterStore.h"
#include "server/GroundItems.h"
#include "server/PeerState.h"
#include "server/WorldStage.h"

namespace {}  // namespace

using server_world::Within;

bool ObjectUse::IsGroundItem(uint16_t type) {
  // Type 0 is no item, and the two door types lie inside the range, so they are taken out by hand.
  return type >= 1 && type <= server_world::kLastAppearance && !IsDoor(type);
}

bool ObjectUse::Use(const PeerState& peer, const client_packets::Use& use) {
  const server_world::Walker* w = world_.WalkerOf(peer);
  if (!w) return true;
  if (use.x == 0 && use.y == 0) return UseCarried(peer, use.id);
  server_world::Standing* standing = world_.StandingOf(use.id);
  if (!standing || !IsDoor(standing->object.type)) return false;
  ObjectRecord& door = standing->object;
  const server_world::Place at{standing->world, door.x, door.y};
  if (w->dead || !Within(at, w->place, kUseRange)) return true;
  const uint32_t now = world_.GameMs();
  const auto turned = turnedMs_.find(use.id);
  if (turned != turnedMs_.end() && !platform::HasElapsed(now, turned->second, kDoorSwingMs - 1))
    return true;
  // Nobody is shut in the doorway.
  if (door.type == kOpenDoor && world_.Held(at)) return true;
  // Noted after the refusals, so a use that did not turn the door does not lengthen the wait.
  turnedMs_[use.id] = now;
  // The door is a reference into the world, so this is the change itself. The packet and the log
  // line below already read the new type.
  door.type = door.wireType = door.type == kClosedDoor ? kOpenDoor : kClosedDoor;
  world_.SendToViewersOf(use.id, game_packets::ChangeObjectType{door.type, door.type, use.id});
  world_.Log(w->name + (door.type == kOpenDoor ? " opens" : " closes") + " the door " +
             std::to_string(use.id));
  return true;
}

bool ObjectUse::UseCarried(const PeerState& peer, uint32_t itemId) {
  const std::optional<std::string> name = world_.Playing(peer);
  if (!name) return true;
  std::optional<game_packets::HitPoints> hitPoints;
  std::optional<game_packets::Mana> mana;
  CharacterRecord after;
  std::string used;
  world_.Characters().Change(*name, [&](CharacterRecord& c) {
    const auto item = std::find_if(c.backpack.begin(), c.backpack.end(),
                                   [itemId](const CarriedItem& i) { return i.id == itemId; });
    if (item == c.backpack.end()) return;
    const server_world::ItemKind* kind = world_.Kinds().FindItem(item->name);
    if (!kind || kind->use == server_world::kNoUse) return;
    if (kind->use == server_world::kHeals) {
      // Capped at the maximum: 95 of 100 and an amount of 20 give 100. The item is used up even
      // when nothing was missing.
      c.hitPoints = std::min(c.maxHitPoints, c.hitPoints + kind->amount);
      hitPoints = game_packets::HitPoints{c.hitPoints};
    } else {
      c.mana = static_cast<uint16_t>(std::min<uint32_t>(c.maxMana, c.mana + kind->amount));
      // The packet's field is signed 16-bit, so a mana above 32767 is shown as 32767 while the
      // record keeps the full value.
      mana = game_packets::Mana{static_cast<int16_t>(std::min<uint32_t>(c.mana, 0x7FFF))};
    }
    // Copied before the erase destroys the item. The name also serves as the sign of success
    // below.
    used = item->name;
    c.backpack.erase(item);
    after = c;
  });
  if (used.empty()) return true;
  if (hitPoints) world_.Send(peer.address, *hitPoints);
  if (mana) world_.Send(peer.address, *mana);
  world_.SendBackpack(peer, after);
  world_.Log(*name + " uses " + used);
  return true;
}

bool ObjectUse::Act(const PeerState& peer, const client_packets::Act& act) {
  const server_world::Standing* standing = world_.StandingOf(act.id);
  if (!standing || !IsGroundItem(standing->object.type)) return false;
  const server_world::Walker* w = world_.WalkerOf(peer);
  const server_world::Place at{standing->world, standing->object.x, standing->object.y};
  // Checked before anything is removed, so an item out of reach stays where it lies.
  if (!w || w->dead || !Within(at, w->place, kActRange)) return true;
  world_.RemoveStanding(act.id);
  world_.Log(w->name + " takes the item " + std::to_string(act.id));
  // What a character or a creature left there goes into the backpack; a
  // carried id is one no other item holds.
  if (std::optional<CarriedItem> item = groundItems_.Take(act.id)) {
    CharacterStore& store = world_.Characters();
    CharacterRecord after;
    const bool carried = store.Change(w->name, [&](CharacterRecord& c) {
      // An id of 0 means the item has none yet, so it gets a new one here; an item that was
      // carried before keeps its own.
      if (item->id == 0) item->id = store.NewItemId();
      c.backpack.push_back(*item);
      after = c;
    });
    if (carried) world_.SendBackpack(peer, after);
  }
  return true;
}
