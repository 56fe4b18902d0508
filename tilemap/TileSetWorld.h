#pragma once

#include <cstdint>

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
