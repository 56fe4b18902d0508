#pragma once

#include <cstdint>

#include "platform/video/VideoSurface.h"

class TileSet;

// What the tile map needs of the world model, which builds above it: the
// world lock, the view size of the object list and the player's tile. The
// start-up attaches the world model's implementation to TheTileSet; without
// one the tile map works alone and every call here does nothing (position 0).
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

  // The player's world tile.
  virtual int32_t PlayerX() const { return 0; }
  virtual int32_t PlayerY() const { return 0; }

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
