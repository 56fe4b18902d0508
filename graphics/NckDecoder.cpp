#include "graphics/NckDecoder.h"

#include <algorithm>
#include <cstring>

namespace {

struct Window {
  // Target area that may be written: clip cut to the target.
  int64_t clipLeft, clipTop, clipRight, clipBottom;
  // Sprite columns and rows whose pixels land inside the clipped box.
  int64_t colLo, colHi;
  int64_t rowLo, rowHi;
};

bool MakeWindow(const platform::PixelView& target, const NckDecoder::Params& p, Window* w) {
  w->clipLeft = std::max<int64_t>(p.clip.left, 0);
  w->clipTop = std::max<int64_t>(p.clip.top, 0);
  w->clipRight = std::min<int64_t>(p.clip.right, target.width);
  w->clipBottom = std::min<int64_t>(p.clip.bottom, target.height);
  const int64_t x = p.x;
  const int64_t y = p.y;
  const int64_t boxLeft = std::max(w->clipLeft, x);
  const int64_t boxRight = std::min(w->clipRight, x + p.width);
  const int64_t boxTop = std::max(w->clipTop, y);
  const int64_t boxBottom = std::min(w->clipBottom, y + p.height);
  if (boxLeft >= boxRight || boxTop >= boxBottom) return false;
  if (p.mirror) {
    // Sprite column c shows at x + width - 1 - c.
    w->colLo = x + p.width - boxRight;
    w->colHi = x + p.width - boxLeft;
  } else {
    w->colLo = boxLeft - x;
    w->colHi = boxRight - x;
  }
  w->rowLo = boxTop - y;
  w->rowHi = boxBottom - y;
  return true;
}

// Shadow: every other pixel, those whose target x + y is even; a single
// visible pixel is always written.
void DrawShadow(uint8_t* line, int64_t tx0, int64_t tx1, int64_t ty) {
  if (tx1 - tx0 == 1) {
    line[tx0] = NckDecoder::kShadowColor;
    return;
  }
  for (int64_t tx = tx0 + ((tx0 + ty) & 1); tx < tx1; tx += 2) line[tx] = NckDecoder::kShadowColor;
}

}  // namespace

NckDecoder::Result NckDecoder::Draw(const platform::PixelView& target, const uint8_t* stream,
                                    size_t size, const Params& p) {
  Window w;
  if (!stream || !target.pixels || !MakeWindow(target, p, &w)) return Result::Drawn;

  const uint8_t* s = stream;
  const uint8_t* const end = stream + size;
  int64_t row = 0;
  // The target row of the current sprite row, once it is inside the clip.
  uint8_t* line = w.rowLo == 0 ? target.Row(p.y) : nullptr;
  const int64_t x = p.x;
  const int64_t mirrorBase = x + p.width - 1;

  for (;;) {
    if (end - s < 5) return Result::Malformed;
    const int64_t runX = static_cast<int64_t>(s[0]) | (static_cast<int64_t>(s[1]) << 8);
    const int64_t count = 4 * static_cast<int64_t>(s[2]) + s[3];
    const bool shadow = s[4] == kShadowRun;
    s += 5;
    const uint8_t* pixels = s;
    if (!shadow) {
      if (end - s < count) return Result::Malformed;
      s += count;
    }
    const bool hasNext = s != end;
    const uint8_t next = hasNext ? *s++ : kEndOfSprite;

    if (row >= w.rowLo) {
      const int64_t a = std::max(runX, w.colLo);
      const int64_t b = std::min(runX + count, w.colHi);
      if (a < b) {
        const int64_t ty = p.y + row;
        if (!p.mirror) {
          if (shadow) {
            if (p.shadows) DrawShadow(line, x + a, x + b, ty);
          } else {
            std::memcpy(line + (x + a), pixels + (a - runX), static_cast<size_t>(b - a));
            if (p.outline) {
              line[x + b - 1] = p.outlineColor;
              if (runX + count <= w.colHi) line[x + a] = p.outlineColor;
            }
          }
        } else if (!shadow) {
          uint8_t* dst = line + (mirrorBase - a);
          const uint8_t* src = pixels + (a - runX);
          for (int64_t k = 0, n = b - a; k < n; ++k) dst[-k] = src[k];
          if (p.outline && a == runX) {
            line[mirrorBase - (b - 1)] = p.outlineColor;
            const int64_t beside = x + p.width - runX;
            if (beside >= w.clipLeft && beside < w.clipRight) line[beside] = p.outlineColor;
          }
        }
      }
    }

    if (!hasNext) return Result::Malformed;
    if (next == kEndOfSprite) return Result::Drawn;
    if (next == kEndOfRow) {
      ++row;
      if (row >= w.rowHi) return Result::Drawn;
      if (row >= w.rowLo) line = target.Row(static_cast<int32_t>(p.y + row));
    }
  }
}
