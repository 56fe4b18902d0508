#pragma once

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

  struct Run {
    uint32_t pixels = 0;  // offset of the run's first pixel byte in the stream
    uint16_t x = 0;
    uint16_t count = 0;
    uint16_t row = 0;  // exact for every row a draw reaches (heights are 16-bit)
    uint8_t shadow = 0;
  };
  struct Index {
    std::vector<Run> runs;
    std::vector<uint32_t> rowStart;  // row r's runs are runs[rowStart[r] .. rowStart[r + 1])
    uint32_t right = 0;              // the furthest column a run reaches (x + count)
    bool malformed = false;
    uint32_t Rows() const { return rowStart.empty() ? 0 : uint32_t(rowStart.size() - 1); }
  };

  static Index Build(const uint8_t* stream, size_t size);
  // Draws from a stream and its index.
  static void Draw(const platform::PixelView& target, const uint8_t* stream, const Index& index,
                   const Params& params);
  // Builds the index and draws (one-off draws and tests).
  static Result Draw(const platform::PixelView& target, const uint8_t* stream, size_t size,
                     const Params& params);
};
