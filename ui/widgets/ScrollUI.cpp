/*
 * Turns a left release into a move of the first visible line, stopping at both ends.
 */
#include "ui/widgets/ScrollUI.h"

#include "ui/widgets/GameUI.h"

bool ScrollUI::ScrollAt(int x, int y, bool move) {
  const bool hit =
      RectHolds(rcScrollUp, x, y) || RectHolds(rcScrollDown, x, y) || RectHolds(rcScrollBar, x, y);
  if (!hit || !move) return hit;
  if (RectHolds(rcScrollUp, x, y)) {
    ScrollUp();
  } else if (RectHolds(rcScrollDown, x, y)) {
    ScrollDown();
  } else if (lpThumb && !RectHolds(lpThumb->GetFrame(), x, y)) {
    // In the bar, beside the thumb.
    if (y < lpThumb->GetFrame().top) {
      ScrollUp(kBarStep);
    } else {
      ScrollDown(kBarStep);
    }
  }
  return true;
}

void ScrollUI::ScrollUp(uint32_t lines) {
  nFirstLine = nFirstLine > lines ? nFirstLine - lines : 0;
}

void ScrollUI::ScrollDown(uint32_t lines) {
  // Added in 64 bits, so a huge step cannot wrap round. With 10 lines, 7 + 5 = 12 is past the end
  // and gives 9.
  const uint64_t next = uint64_t(nFirstLine) + lines;
  nFirstLine = next >= nLineCount ? (nLineCount > 0 ? nLineCount - 1 : 0) : uint32_t(next);
}
