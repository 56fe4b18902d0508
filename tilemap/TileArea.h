#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The area of the world around the player, which the view is cut from.
//
// What holds:
// - Area is null until the tile set is made; then it holds AreaWidth x
//   AreaHeight tile ids, cell (column, row) at row x AreaWidth + column.
// - xPos, yPos is the area cell under the player, and World the world the
//   ids were read from. A load replaces the ids and the three together, or
//   changes nothing (Take); a step moves xPos, yPos with the player (Step),
//   and before the view's window would reach past the area's edge
//   (NeedsReload) the tile set loads the area around the player again.
struct TileArea {
  std::unique_ptr<uint16_t[]> Area;
  int16_t AreaWidth = 0;
  int16_t AreaHeight = 0;
  int32_t xPos = 0;
  int32_t yPos = 0;
  int32_t World = 0;

  bool Contains(int64_t column, int64_t row) const {
    return Area && column >= 0 && column < AreaWidth && row >= 0 && row < AreaHeight;
  }
  // The id of a cell that Contains.
  uint16_t At(int64_t column, int64_t row) const {
    return Area[static_cast<size_t>(row * AreaWidth + column)];
  }
  // A loaded area: AreaWidth x AreaHeight ids, the player's cell and world.
  void Take(const std::vector<uint16_t>& ids, int32_t x, int32_t y, int32_t world);
  void Step(int32_t dx, int32_t dy) {
    xPos += dx;
    yPos += dy;
  }
  // True once xPos or yPos left the band where a view of viewWidth x
  // viewHeight tiles, with its window, lies inside the area.
  bool NeedsReload(int32_t viewWidth, int32_t viewHeight) const {
    return xPos > AreaWidth - viewWidth - 2 || yPos > AreaHeight - viewHeight - 2 ||
           xPos < viewWidth + 1 || yPos < viewHeight + 1;
  }
  // True when one of the 5 x 5 cells around (xPos + dx, yPos + dy) holds id.
  bool IsTileNear(int32_t dx, int32_t dy, int32_t id) const;
};
