#pragma once

#include <cstdint>

#include "platform/video/VideoSurface.h"

class TileSet;

// The player's values the status bars show.
struct TileSetPlayerBars {
  int32_t hitPoints = 0;
  int32_t maxHitPoints = 0;
  int32_t mana = 0;
  int32_t maxMana = 0;
  int64_t experience = 0;
  int64_t levelStartExperience = 0;
  int64_t nextLevelExperience = 0;
};

// What the tile map needs of the world model, which builds above it: the
// world lock, the view size of the object list, the player's tile and
// values, the object passes and the light. The start-up attaches the world
// model's implementation to TheTileSet; without one the tile map works
// alone: this class keeps the player's tile, and every other call does
// nothing.
class TileSetWorld {
 public:
  virtual ~TileSetWorld() = default;

  // The world lock, taken inside the TileSet lock; the tag names the call
  // site for the thread time statistics.
  virtual void Lock(int32_t tag) { (void)tag; }
  virtual void Unlock(int32_t tag) { (void)tag; }

  // The object list's view size in tiles.
  virtual void SetViewSize(int32_t width, int32_t height) {
    (void)width;
    (void)height;
  }

  // The player's world tile and world; a step of the view moves the tile.
  virtual int32_t PlayerX() const { return x_; }
  virtual int32_t PlayerY() const { return y_; }
  virtual int32_t PlayerWorld() const { return 0; }
  virtual void SetPlayerPosition(int32_t x, int32_t y) {
    x_ = x;
    y_ = y;
  }
  // What the status bars and the hint show.
  virtual TileSetPlayerBars PlayerBars() const { return {}; }
  // The player's highlight toggles: odd while every object is highlighted.
  virtual int32_t HighlightCount() const { return 0; }
  // The objects in the world model.
  virtual int32_t ObjectCount() const { return 0; }

  // The object draw pass: every object in view drawn into `target`, whose
  // view origin lies at (x, y); `walking` is the drawing thread's walk flag,
  // `screen` true for the frame on the back surface. Called with the world lock.
  virtual void DrawObjects(int32_t x, int32_t y, bool walking, platform::VideoSurface* target,
                           bool screen) {
    (void)x, (void)y, (void)walking, (void)target, (void)screen;
  }
  // Redraws, with TileSet::DrawOverlap, the tall tiles in front of the
  // player's own figure into its picture. Called with the world lock.
  virtual void DrawPlayerOverlap(TileSet& tiles) { (void)tiles; }
  // The facing of the player's last step becomes its object's, as the view
  // starts to scroll. Called with the world lock.
  virtual void ApplyWalkFacing() {}
  // Re-tints the palette at `percent` brightness. Called with the world lock.
  virtual void ComputeLight(int32_t apply, int32_t percent) {
    (void)apply;
    (void)percent;
  }

 private:
  int32_t x_ = 0;
  int32_t y_ = 0;
};

// Holds the world lock for a scope.
class TileSetWorldLock {
 public:
  TileSetWorldLock(TileSetWorld& world, int32_t tag) : world_(world), tag_(tag) {
    world_.Lock(tag_);
  }
  ~TileSetWorldLock() { world_.Unlock(tag_); }
  TileSetWorldLock(const TileSetWorldLock&) = delete;
  TileSetWorldLock& operator=(const TileSetWorldLock&) = delete;

 private:
  TileSetWorld& world_;
  int32_t tag_;
};
