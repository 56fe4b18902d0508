/*
 * Passes the world's questions to a tile set; overlap, offset and scroll shift come out 0 until
 * that set is created.
 */
#include "world/WorldTileMap.h"

#include "tilemap/TileSet.h"

WorldTileMap::WorldTileMap() : tiles_(TheTileSet) {}

void WorldTileMap::DrawOverlap(int32_t cellX, int32_t cellY, int32_t x, int32_t y, Sprite& image,
                               int32_t mode, FrameInfo& frame) {
  frame.result = tiles_.IsCreated() ? tiles_.DrawOverlap(cellX, cellY, 0, 0, x, y, image, mode) : 0;
}

int32_t WorldTileMap::GetObjectOffset(int32_t cellX, int32_t cellY, int8_t& level) {
  if (!tiles_.IsCreated()) return 0;
  int32_t dx = 0, dy = 0;
  // dx is dropped; only the row part is returned.
  tiles_.GetObjectOffset(cellX, cellY, dx, dy, level);
  return dy;
}

void WorldTileMap::RestoreFlag() {
  tiles_.RestoreFlag();
}

void WorldTileMap::SaveFlag() {
  tiles_.SaveFlag();
}

bool WorldTileMap::Fading() {
  return tiles_.Fade.Fading.load() != 0;
}

void WorldTileMap::PendingScrollShift(int32_t& x, int32_t& y) {
  x = y = 0;
  if (!tiles_.IsCreated() || tiles_.Scroll.StepsPending == 0) return;
  // The shift opposes the move: MoveX 1 and MoveY -1 give x = -32 and y = 16.
  x = -32 * tiles_.Scroll.MoveX;
  y = -16 * tiles_.Scroll.MoveY;
}

WorldTileMap& WorldTileMap::Standard() {
  // Built on the first call, then shared by later ones.
  static WorldTileMap tiles;
  return tiles;
}
