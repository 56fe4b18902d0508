#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One value per tile of the view, 21 columns by 31 rows, that turns a mouse
// cell into what stands there. Reads outside the grid give 0 and writes
// outside are lost. Guarded by the world lock.
class HitGrid {
 public:
  static constexpr int32_t kWidth = 21;
  static constexpr int32_t kHeight = 31;

  explicit HitGrid(int32_t width = kWidth, int32_t height = kHeight)
      : width_(width), height_(height), cells_(static_cast<size_t>(width) * height, 0) {}

  int32_t Get(int32_t column, int32_t row) const {
    return Inside(column, row) ? cells_[Index(column, row)] : 0;
  }
  void Set(int32_t column, int32_t row, int32_t value) {
    if (Inside(column, row)) cells_[Index(column, row)] = value;
  }
  void Fill(int32_t value) { cells_.assign(cells_.size(), value); }

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

 private:
  bool Inside(int32_t column, int32_t row) const {
    return column >= 0 && column < width_ && row >= 0 && row < height_;
  }
  size_t Index(int32_t column, int32_t row) const {
    return static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(column);
  }

  int32_t width_;
  int32_t height_;
  std::vector<int32_t> cells_;
};

// The four grids every draw pass rebuilds: the claiming object's highlight
// value (empty 0), its id (empty 0), its claim distance (compared unsigned;
// empty all bits set) and 1 where a creature stands (empty 0).
extern HitGrid ClassGrid;
extern HitGrid IdGrid;
extern HitGrid DistanceGrid;
extern HitGrid OccupiedGrid;

// Empties the four grids.
void ClearHitGrids();
