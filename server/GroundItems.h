#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "net/ClientPackets.h"
#include "server/CharacterStore.h"
#include "server/PeerState.h"
#include "server/ServerWorldFiles.h"
#include "server/WorldObjects.h"
#include "server/WorldTerrain.h"

class WorldStage;

// The items that lie on the ground, played under the world's lock: each a
// standing object of its own id (server_world::kFirstGroundItemId on), its
// type the item's appearance, its name the item's, shown to the clients in
// range as it comes (10004). A character drops a carried item (12) on a
// free tile within kDropReach of it, or else on its own; its backpack
// follows (18). An item taken up again (ObjectUse) goes back into the
// taker's backpack as it was.
class GroundItems {
 public:
  static constexpr int kDropReach = 2;

  // Items are dropped where the terrain does not block; it must outlive them.
  GroundItems(WorldStage& world, const server_world::Terrain& terrain);
  GroundItems(const GroundItems&) = delete;
  GroundItems& operator=(const GroundItems&) = delete;

  void OnDrop(PeerState& peer, const client_packets::DropItem& drop);
  void Lay(const server_world::Place& at, const CarriedItem& item);
  // The item that lay as the ground object `id`, no longer there; nullopt
  // for an object that is no item laid here.
  std::optional<CarriedItem> Take(uint32_t id);

 private:
  // A ground item id no object has.
  uint32_t NextId();

  WorldStage& world_;
  const server_world::Terrain& terrain_;
  uint32_t next_ = server_world::kFirstGroundItemId;
  std::map<uint32_t, CarriedItem> lying_;  // by ground object id
};
