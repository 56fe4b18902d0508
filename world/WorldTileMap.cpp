#include "world/WorldTileMap.h"

#include "tilemap/TileSet.h"

// The tile map composes no view yet: no tall tiles and no tables stand in
// front of objects until it does.
void WorldTileMap::DrawOverlap(int32_t, int32_t, int32_t, int32_t, Sprite&, int32_t,
                               FrameInfo& frame) {
  frame.result = 0;
}

int32_t WorldTileMap::GetObjectOffset(int32_t, int32_t, int8_t&) {
  return 0;
}

void WorldTileMap::RestoreFlag() {
  TheTileSet.RestoreFlag();
}

void WorldTileMap::SaveFlag() {
  TheTileSet.SaveFlag();
}

bool WorldTileMap::Fading() {
  return TheTileSet.Fading.load() != 0;
}

// The tile map does not scroll in steps yet.
void WorldTileMap::PendingScrollShift(int32_t& x, int32_t& y) {
  x = y = 0;
}

WorldTileMap& WorldTileMap::Standard() {
  static WorldTileMap tiles;
  return tiles;
}
