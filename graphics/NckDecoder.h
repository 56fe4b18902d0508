#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/PixelRect.h"
#include "platform/video/PixelView.h"

// Decodes run-length (NCK) sprite streams straight into locked 8-bit pixels.
//
// A stream is a sequence of runs: u16 x (sprite column of the first pixel),
// u8 high, u8 low (count = 4 * high + low), u8 type (1 = shadow, no pixel
// bytes follow), count pixel bytes unless shadow, u8 next (0 = end of sprite,
// 2 = next row, anything else = same row). The first run lies on row 0.
//
// A stream is walked once into an index of its runs (Build), which every draw
// then uses; the sprite cache keeps it with the stream. Every read stays
// inside the given block: a stream that runs out before its terminator stops
// where it runs out, with what was whole kept.
class NckDecoder {
 public:
  static constexpr uint8_t kShadowRun = 1;
  static constexpr uint8_t kShadowColor = 1;
  static constexpr uint8_t kEndOfSprite = 0;
  static constexpr uint8_t kEndOfRow = 2;

  struct Params {
    int32_t x = 0;  // top-left of the sprite's box on the target, offsets applied
    int32_t y = 0;
    int32_t width = 0;  // the box, from the sprite header
    int32_t height = 0;
    PixelRect clip;  // nothing outside it is written; it is cut to the target too
    bool mirror = false;
    bool outline = false;
    uint8_t outlineColor = 0;
    bool shadows = true;  // false while shadow runs are switched off
  };

  enum class Result {
    Drawn,      // reached the end of the sprite or the clip's bottom
    Malformed,  // the stream ended inside a run or before its terminator
  };

  // What a run is, and for a pixel run how a whole copy of it goes: found
  // once when the index is built, so that a draw tells runs apart with one
  // test in the common case.
  enum class RunKind : uint8_t {
    Copy16,    // 16 to 32 pixels: two 16-byte words, the second ending at the run's end
    Copy8,     // 8 to 15: two 8-byte words
    Copy4,     // 4 to 7: two 4-byte words
    Copy1,     // 1 to 3: bytes
    CopyLong,  // more than 32: 16-byte words, the last one ending at the run's end
    Shadow,
  };
  static constexpr size_t kRunKinds = 6;
  static RunKind PixelRunKind(uint32_t count) {
    if (count - 16 <= 16) return RunKind::Copy16;
    if (count > 32) return RunKind::CopyLong;
    if (count >= 8) return RunKind::Copy8;
    if (count >= 4) return RunKind::Copy4;
    return RunKind::Copy1;
  }

  struct Run {
    uint32_t pixels = 0;  // offset of the run's first pixel byte in the stream
    uint16_t x = 0;
    uint16_t count = 0;
    uint16_t row = 0;  // exact for every row a draw reaches (heights are 16-bit)
    RunKind kind = RunKind::Copy1;
  };
  struct Index {
    std::vector<Run> runs;
    std::vector<uint32_t> rowStart;  // row r's runs are runs[rowStart[r] .. rowStart[r + 1])
    // The same runs kind by kind, each kind's in stream order: kind k's are
    // byKind[kindStart[k] .. kindStart[k + 1]). A draw that copies every run
    // whole then runs one loop a kind, without telling runs apart. Only when
    // no run of a row starts before the one before it ends, as the encoder
    // writes them, so that the order changes no pixel; else empty.
    std::vector<Run> byKind;
    std::array<uint32_t, kRunKinds + 1> kindStart{};
    uint32_t right = 0;  // the furthest column a run reaches (x + count)
    uint32_t rows = 0;   // rows the stream has, empty ones included
    bool malformed = false;
  };

  // The common draw, of one not mirrored and without outline: the whole box
  // inside the clip and the target, every run inside the box. Each run is
  // then copied whole, without a window. A few comparisons, made before the
  // target is locked.
  static bool IsWhole(const Index& index, int64_t x, int64_t y, int32_t width, int32_t height,
                      const PixelRect& clip, int32_t targetWidth, int32_t targetHeight) {
    return x >= clip.left && x >= 0 && y >= clip.top && y >= 0 && width > 0 &&
           x + width <= clip.right && x + width <= targetWidth && y + height <= clip.bottom &&
           y + height <= targetHeight && index.right <= uint32_t(width) &&
           index.rows <= uint32_t(height);
  }

  // Where a draw lands on a target of a given size.
  struct Window {
    // Target area that may be written: the clip cut to the target.
    int64_t clipLeft, clipTop, clipRight, clipBottom;
    // Sprite columns and rows whose pixels land inside the clipped box.
    int64_t colLo, colHi;
    int64_t rowLo, rowHi;
  };
  // False when nothing of the draw shows: found before the target is
  // locked, so such a draw takes no lock at all.
  static bool MakeWindow(const Params& params, int32_t targetWidth, int32_t targetHeight,
                         Window* window);

  static Index Build(const uint8_t* stream, size_t size);
  // A draw IsWhole accepted, at (x, y) of the target's pixels.
  static void DrawWhole(uint8_t* pixels, int32_t pitch, const uint8_t* stream, const Index& index,
                        int32_t x, int32_t y, bool shadows);
  // Draws from a stream and its index.
  static void Draw(const platform::PixelView& target, const uint8_t* stream, const Index& index,
                   const Params& params);
  // The same through a window MakeWindow gave for the target's size.
  static void Draw(const platform::PixelView& target, const uint8_t* stream, const Index& index,
                   const Params& params, const Window& window);
  // Builds the index and draws (one-off draws and tests).
  static Result Draw(const platform::PixelView& target, const uint8_t* stream, size_t size,
                     const Params& params);

 private:
  static void GroupByKind(Index* index);
};

// Inline: it runs before every draw, on values the caller has at hand.
inline bool NckDecoder::MakeWindow(const Params& p, int32_t targetWidth, int32_t targetHeight,
                                   Window* w) {
  w->clipLeft = std::max<int64_t>(p.clip.left, 0);
  w->clipTop = std::max<int64_t>(p.clip.top, 0);
  w->clipRight = std::min<int64_t>(p.clip.right, targetWidth);
  w->clipBottom = std::min<int64_t>(p.clip.bottom, targetHeight);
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
