/*
 * Copies the ids around the view's centre out of the tile area, then serves them by index with a
 * bounds check. Fill must run after VisibleIds is allocated for the same geometry, because it
 * writes without checking.
 */
#include "tilemap/VisibleWindow.h"

#include <string>

#include "core/TraceLog.h"
#include "tilemap/TileSetError.h"

uint16_t VisibleWindow::Id(int64_t index) const {
  // The signed 64-bit index lets a negative cell be caught here instead of wrapping to a huge
  // position.
  if (index < 0 || index >= static_cast<int64_t>(VisibleCount) || !VisibleIds) {
    TheTraceLog << "\r\n ---- Plus grand caliss ---- \r\n";
    throw TileSetError("visible cell " + std::to_string(index) + " outside the buffer");
  }
  return VisibleIds[static_cast<size_t>(index)];
}

void VisibleWindow::Fill(const TileArea& area, const TileGeometry& geometry, uint16_t outside) {
  const int32_t columns = geometry.WindowColumns(), rows = geometry.WindowRows();
  const int32_t left = area.xPos - geometry.ViewWidth / 2 - (TileGeometry::kSquare + 1);
  const int32_t top = area.yPos - geometry.ViewHeight / 2 - (TileGeometry::kSquare + 2);
  for (int32_t i = 0; i < rows; ++i)
    for (int32_t j = 0; j < columns; ++j) {
      const int32_t ax = left + j, ay = top + i;
      VisibleIds[static_cast<size_t>(i) * columns + j] =
          area.Contains(ax, ay) ? area.At(ax, ay) : outside;
    }
}
