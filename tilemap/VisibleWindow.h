#pragma once

#include <cstdint>
#include <memory>

#include "tilemap/TileArea.h"
#include "tilemap/TileGeometry.h"

// The window of ids the view is drawn from, and the cell being drawn.
//
// What holds:
// - VisibleIds is null until the tile set is made; then it holds
//   VisibleCount ids, the window of its geometry (WindowColumns x
//   WindowRows), row-major. Fill copies into it the area's cells around
//   xPos, yPos, with the id given for the cells past the area's edge.
// - DrawColumn, DrawRow name the window's cell that the tile drawing is at
//   (set before every cell is drawn; the water's animation shifts them past
//   the window). StripOffset is the ring's offset in whole tiles of the last
//   strip a step drew, 0 after a rebuild.
struct VisibleWindow {
  std::unique_ptr<uint16_t[]> VisibleIds;
  uint32_t VisibleCount = 0;
  int32_t DrawColumn = 0;
  int32_t DrawRow = 0;
  int32_t StripOffset = 0;

  // The id of a cell; an index outside the window is traced and throws.
  uint16_t Id(int64_t index) const;
  void Fill(const TileArea& area, const TileGeometry& geometry, uint16_t outside);
  void DrawAt(int32_t column, int32_t row) {
    DrawColumn = column;
    DrawRow = row;
  }
};
