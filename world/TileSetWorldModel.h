#pragma once

#include <cstdint>

#include "tilemap/TileSetWorld.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

// The world model as the tile map reaches it: the world lock, the view size,
// the object count, the draw pass and the walk facing of the object list, the player's
// tile, world, bar values and highlight count from the player record. The
// start-up attaches the one instance to TheTileSet.
class TileSetWorldModel : public TileSetWorld {
 public:
  // The call-site number of the view rebuild's overlap.
  static constexpr int32_t kRebuildOverlap = 1;

  explicit TileSetWorldModel(Player& player = ThePlayer,
                             VisualObjectList& objects = TheVisualObjectList)
      : player_(player), objects_(objects) {}

  void Lock(int32_t tag) override { objects_.Lock(tag); }
  void Unlock(int32_t tag) override { objects_.Unlock(tag); }
  void SetViewSize(int32_t width, int32_t height) override { objects_.SetViewSize(width, height); }
  int32_t PlayerX() const override { return player_.x; }
  int32_t PlayerY() const override { return player_.y; }
  void DrawObjects(int32_t x, int32_t y, bool walking, platform::VideoSurface* target,
                   bool screen) override {
    objects_.DrawObjects(x, y, walking, target, screen);
  }
  void DrawPlayerOverlap(TileSet& tiles) override {
    WorldTileMap over(tiles);
    objects_.DrawPlayerOverlap(over, 0, kRebuildOverlap);
  }
  int32_t PlayerWorld() const override { return player_.world; }
  void SetPlayerPosition(int32_t x, int32_t y) override {
    player_.x = static_cast<int16_t>(x);
    player_.y = static_cast<int16_t>(y);
  }
  TileSetPlayerBars PlayerBars() const override {
    return {player_.hitPoints,
            player_.maxHitPoints,
            player_.mana,
            player_.maxMana,
            player_.experience,
            player_.levelStartExperience,
            player_.nextLevelExperience};
  }
  int32_t HighlightCount() const override { return player_.HighlightToggleCount; }
  int32_t ObjectCount() const override { return objects_.objectCount; }
  void ApplyWalkFacing() override { objects_.Own.ApplyWalkFacing(); }
  void ComputeLight(int32_t apply, int32_t percent) override {
    objects_.ComputeLight(apply, percent);
  }

 private:
  Player& player_;
  VisualObjectList& objects_;
};

extern TileSetWorldModel TheTileSetWorldModel;
