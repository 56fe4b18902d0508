#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/CLock.h"
#include "input/CursorImages.h"

class SpriteHandle;

// The image of arrow d (1 up to 8 up-left, clockwise) is ArrowCursorBase + d;
// ArrowCursorBase + 9 is the finger.
inline constexpr int32_t ArrowCursorBase = 5;

// The cursor's mode and image: 0 shows the image of the hit-grid cell under
// the mouse; ArrowCursorBase + 9 the finger (the login screens); any other
// value means the player follows the mouse, and Draw puts the arrow of the
// mouse's direction in its place. Shared with the game view without a lock.
extern std::atomic<int8_t> CursorImageIndex;

// The client's own mouse cursor, drawn on the back surface as the last thing
// of each frame with its top-left corner at the mouse point, cut at the
// screen's edges: a custom sprite (an item being dragged), or one of the
// fifteen cursor images.
class Cursor {
 public:
  static constexpr int32_t kWidth = 40;
  static constexpr int32_t kHeight = 47;

  // The hit-test class of a view cell (column, row), or nothing for a cell
  // outside the grid. The world model provides it; until then every cell
  // is outside.
  using ClassGridReader = std::function<std::optional<int32_t>(int32_t column, int32_t row)>;

  static Cursor& GetInstance();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  // A sprite (not owned) becomes the cursor, drawn at the mouse point plus
  // the hot spot; null returns to the cursor images.
  void SetSprite(SpriteHandle* sprite, int32_t hotX, int32_t hotY);
  // Draws the cursor for the mouse at (x, y).
  void Draw(int32_t x, int32_t y);

  // Builds the image table from the fifteen sprites (the login screens) and
  // registers the quit routine's step that frees it.
  void SetImages(const CursorImages::Sprites& sprites);
  // Empties the table.
  void FreeImages();
  void SetClassGrid(ClassGridReader reader);

  // The direction 1 to 8 of (x, y) from the screen centre: a horizontal
  // component more than twice the vertical one gives left or right, a
  // vertical one more than twice the horizontal one up or down, anything
  // else the diagonal. The game view's steps follow the same rule.
  static int32_t Direction(int32_t x, int32_t y);

 private:
  Cursor();
  ~Cursor();
  void DrawImage(int32_t index, int32_t x, int32_t y);

  CLock lock_;  // guards everything below
  SpriteHandle* sprite_ = nullptr;
  int32_t hotX_ = 0;
  int32_t hotY_ = 0;
  CursorImages images_;
  ClassGridReader classGrid_;
  std::atomic<bool> quitStepSet_{false};
};
