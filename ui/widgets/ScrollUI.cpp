#include "ui/widgets/ScrollUI.h"

#include "ui/widgets/GameUI.h"

bool ScrollUI::ScrollAt(int x, int y) {
  if (RectHolds(rcScrollUp, x, y)) {
    ScrollUp();
  } else if (RectHolds(rcScrollDown, x, y)) {
    ScrollDown();
  } else if (RectHolds(rcScrollBar, x, y)) {
    if (lpThumb && !RectHolds(lpThumb->GetFrame(), x, y)) {
      if (y < lpThumb->GetFrame().top) {
        ScrollUp(kBarStep);
      } else {
        ScrollDown(kBarStep);
      }
    }
  } else {
    return false;
  }
  return true;
}

void ScrollUI::ScrollUp(uint32_t lines) {
  nFirstLine = nFirstLine > lines ? nFirstLine - lines : 0;
}

void ScrollUI::ScrollDown(uint32_t lines) {
  const uint64_t next = uint64_t(nFirstLine) + lines;
  nFirstLine = next >= nLineCount ? (nLineCount > 0 ? nLineCount - 1 : 0) : uint32_t(next);
}
