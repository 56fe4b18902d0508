#pragma once

#include <cstdint>

#include "platform/video/VideoTypes.h"

class GameUI;

// The scroll data that lists and item grids share: the areas of the up and
// down arrows and of the bar between them (drawn by the box's sprite; the
// areas only serve the hit tests), an optional thumb, the first visible
// line and the bound of it, whose meaning is the owner's.
class ScrollUI {
 public:
  // A bar release beside the thumb moves this many lines.
  static constexpr uint32_t kBarStep = 5;

  platform::Rect rcScrollUp;
  platform::Rect rcScrollDown;
  platform::Rect rcScrollBar;
  GameUI* lpThumb = nullptr;
  uint32_t nFirstLine = 0;
  uint32_t nLineCount = 0;

 protected:
  // A left release on an arrow or the bar: the first line moves one line
  // for an arrow; in the bar nothing without a thumb, else five lines
  // towards the first when above the thumb's top edge and towards the last
  // below it (nothing on the thumb). Without `move` the release is taken
  // and nothing moves. False for a release elsewhere.
  bool ScrollAt(int x, int y, bool move);
  // Not below the first line.
  void ScrollUp(uint32_t lines = 1);
  // At nLineCount or past it the first line is the last, nLineCount - 1 (0
  // when there are none).
  void ScrollDown(uint32_t lines = 1);
};
