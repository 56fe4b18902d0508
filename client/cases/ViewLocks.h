#pragma once

#include <cstdint>

#include "client/cases/PositionView.h"

// The tile-map lock and the world lock for a scope, through ThePositionView,
// each with its site's tag. Where both are needed the tile map's comes first.
class ViewTilesLock {
 public:
  explicit ViewTilesLock(int32_t tag) : tag_(tag) { ThePositionView().LockTiles(tag_); }
  ~ViewTilesLock() { ThePositionView().UnlockTiles(tag_); }
  ViewTilesLock(const ViewTilesLock&) = delete;
  ViewTilesLock& operator=(const ViewTilesLock&) = delete;

 private:
  int32_t tag_;
};

class ViewWorldLock {
 public:
  explicit ViewWorldLock(int32_t tag) : tag_(tag) { ThePositionView().LockWorld(tag_); }
  ~ViewWorldLock() { ThePositionView().UnlockWorld(tag_); }
  ViewWorldLock(const ViewWorldLock&) = delete;
  ViewWorldLock& operator=(const ViewWorldLock&) = delete;

 private:
  int32_t tag_;
};
