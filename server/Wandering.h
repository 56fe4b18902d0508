#pragma once

#include <cstdint>

#include "server/ServerWorldFiles.h"
#include "server/WorldObjects.h"
#include "server/WorldTerrain.h"

class Combat;
class Speech;
class WorldStage;

// The creatures' wandering: each steps a tile every kWanderMinMs to
// kWanderMaxMs (drawn from the world's seed) inside its radius by the
// walking's rules, unless it fights; one that steps onto a portal leaves
// through it (70, event 11, to those who see it) and comes back home
// Creature::kReturnMs later.
class Wandering {
 public:
  static constexpr uint32_t kWanderMinMs = 1000;
  static constexpr uint32_t kWanderMaxMs = 3000;

  Wandering(WorldStage& world, Combat& combat, Speech& speech, const server_world::Ground& ground,
            const server_world::Terrain& terrain)
      : world_(world), combat_(combat), speech_(speech), ground_(ground), terrain_(terrain) {}
  Wandering(const Wandering&) = delete;
  Wandering& operator=(const Wandering&) = delete;

  // The creatures that are due step a tile, or leave through a portal.
  void Tick(uint32_t nowMs);

 private:
  void LeaveThroughPortal(server_world::Creature& c);

  WorldStage& world_;
  Combat& combat_;
  Speech& speech_;
  const server_world::Ground& ground_;
  const server_world::Terrain& terrain_;
};
