#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/PixelRect.h"
#include "platform/video/PixelView.h"

// Decodes the body of the game's PCX pictures into 8-bit pixels, fed in
// chunks as the file is read. A byte above 0xC0 starts a run of (byte - 0xC0)
// copies of the next byte; any other byte, 0xC0 included, is one pixel.
// Pixels fill the picture row by row; decoding stops once every pixel is
// written, and a run that straddles two chunks continues in the next one.
class PcxDecoder {
 public:
  // The picture is the view's width x height pixels.
  explicit PcxDecoder(const platform::PixelView& picture);

  // Decodes one chunk; returns the bytes it used (the rest of a chunk after
  // the last pixel is not looked at).
  size_t Feed(const uint8_t* data, size_t size);
  // Fills the pixels the body did not reach with colour 0.
  void FillRest();

  bool IsComplete() const { return written_ == total_; }
  uint64_t Written() const { return written_; }

 private:
  void Put(uint8_t value, uint32_t count);

  platform::PixelView picture_;
  uint64_t total_;
  uint64_t written_ = 0;
  uint32_t pendingRun_ = 0;  // run length whose value byte is in the next chunk
};
