/*
 * Expands run-length coded bytes into the rows of a pixel view. Feed parses the codes and passes
 * each run to Put, which alone writes pixels and advances written_. Row and column are derived
 * from that one counter, and pendingRun_ carries an unfinished run into the next Feed.
 */
#include "graphics/PcxDecoder.h"

#include <algorithm>
#include <cstring>

PcxDecoder::PcxDecoder(const platform::PixelView& picture)
    : picture_(picture),
      total_(static_cast<uint64_t>(std::max(picture.width, 0)) * std::max(picture.height, 0)) {}

void PcxDecoder::Put(uint8_t value, uint32_t count) {
  // Clipping to the pixels left keeps an overlong run inside the picture.
  uint64_t left = std::min<uint64_t>(count, total_ - written_);
  while (left > 0) {
    const int32_t y = static_cast<int32_t>(written_ / picture_.width);
    const int32_t x = static_cast<int32_t>(written_ % picture_.width);
    // A run may cross a row end, and rows lie pitch bytes apart, so it is written in pieces: at
    // width 640, 20 pixels from position 630 become 10 and 10.
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(left, picture_.width - x));
    std::memset(picture_.Row(y) + x, value, n);
    written_ += n;
    left -= n;
  }
}

size_t PcxDecoder::Feed(const uint8_t* data, size_t size) {
  size_t i = 0;
  while (i < size && written_ < total_) {
    // Zero can mean "no run waiting" because a run byte is at least 0xC1, a length of 1.
    if (pendingRun_ != 0) {
      Put(data[i++], pendingRun_);
      pendingRun_ = 0;
      continue;
    }
    const uint8_t b = data[i++];
    if (b > 0xC0) {
      if (i == size) {
        pendingRun_ = b - 0xC0u;
        break;
      }
      Put(data[i++], b - 0xC0u);
    } else {
      Put(b, 1);
    }
  }
  return i;
}

void PcxDecoder::FillRest() {
  pendingRun_ = 0;
  Put(0, static_cast<uint32_t>(std::min<uint64_t>(total_ - written_, UINT32_MAX)));
}
