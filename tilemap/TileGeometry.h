#pragma once

#include <cstdint>

// The sizes of the tile view: a tile in pixels and the view in tiles, and
// what follows from them: the window of ids around the view and the view
// surfaces.
//
// What holds:
// - Every size is 0 until the start-up sets it, once, before the tile set is
//   made; Create refuses a size of 0.
// - ShownWidth and ShownHeight equal ViewWidth and ViewHeight; only
//   SetShownViewSize, which nothing calls, makes the shown view smaller.
// - The window of ids is the view with kSquare cells on every side
//   (WindowColumns x WindowRows); the player's own cell lies at column
//   ViewWidth / 2 + kSquare + 1, row ViewHeight / 2 + kSquare + 2 of it.
// - A view surface is the view with one tile on every side; the view rests
//   in it a tile and a half from its corner (RestLeft, RestTop).
struct TileGeometry {
  // Cells of margin around the view in the window of ids.
  static constexpr int32_t kSquare = 25;

  int8_t TileWidth = 0;
  int8_t TileHeight = 0;
  int8_t ViewWidth = 0;
  int8_t ViewHeight = 0;
  int8_t ShownWidth = 0;
  int8_t ShownHeight = 0;

  bool IsSet() const { return TileWidth > 0 && TileHeight > 0 && ViewWidth > 0 && ViewHeight > 0; }
  int32_t WindowColumns() const { return ViewWidth + 2 * kSquare; }
  int32_t WindowRows() const { return ViewHeight + 2 * kSquare; }
  uint32_t SurfaceWidth() const { return static_cast<uint32_t>(TileWidth) * (ViewWidth + 2); }
  uint32_t SurfaceHeight() const { return static_cast<uint32_t>(TileHeight) * (ViewHeight + 2); }
  int32_t RestLeft() const { return TileWidth + TileWidth / 2; }
  int32_t RestTop() const { return TileHeight + TileHeight / 2; }
};
