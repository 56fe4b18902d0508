#pragma once

#include <cstdint>

#include "world/FrameInfo.h"

class Sprite;
class TileSet;

// What the world model asks of the tile map to place its objects among the
// tiles, answered by a tile set (TheTileSet unless another is given; nothing
// stands in front of objects until it is created). A test puts a recorder
// with its own answers in its place. Callers hold the tile-map lock before
// the world lock; the world never takes the tile-map lock itself.
class WorldTileMap {
 public:
  WorldTileMap();
  explicit WorldTileMap(TileSet& tiles) : tiles_(tiles) {}
  virtual ~WorldTileMap() = default;

  // Fills `image` with the tall tiles in front of an object on view cell
  // (cellX, cellY) whose image stands at (x, y) on the view surface;
  // frame.result becomes 1 when any were drawn, else 0. The mode names the
  // call site.
  virtual void DrawOverlap(int32_t cellX, int32_t cellY, int32_t x, int32_t y, Sprite& image,
                           int32_t mode, FrameInfo& frame);
  // The row adjustment and stand level of an object on view cell (cellX,
  // cellY) beside a table; 0 and the level unchanged elsewhere.
  virtual int32_t GetObjectOffset(int32_t cellX, int32_t cellY, int8_t& level);
  // The redraw flag kept across an animated object's step.
  virtual void RestoreFlag();
  virtual void SaveFlag();
  // True while the tile map's fade-in runs.
  virtual bool Fading();
  // While scroll steps of the last view move remain, the pixel shift that
  // puts an object where the view still shows its tile (+32 for a move to
  // the west, -32 to the east, +16 and -16 for north and south); else 0, 0.
  virtual void PendingScrollShift(int32_t& x, int32_t& y);

  static WorldTileMap& Standard();

 private:
  TileSet& tiles_;
};
