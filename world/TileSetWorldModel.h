#pragma once

#include <cstdint>

#include "tilemap/TileSetWorld.h"
#include "world/Player.h"

// The world model as the tile map reaches it: the player's tile comes from
// the player record. The start-up attaches the one instance to TheTileSet.
class TileSetWorldModel : public TileSetWorld {
 public:
  explicit TileSetWorldModel(Player& player = ThePlayer) : player_(player) {}

  int32_t PlayerX() const override { return player_.x; }
  int32_t PlayerY() const override { return player_.y; }

 private:
  Player& player_;
};

extern TileSetWorldModel TheTileSetWorldModel;
