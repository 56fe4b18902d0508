/*
 * Copies 8-bit pixels in three ways: whole rows at once, keyed rows in words of eight pixels with
 * a bytewise tail, and a general loop that maps each destination pixel back to its source pixel.
 */
#include "platform/video/BlitRows.h"

#include <cstring>

namespace platform::blit_rows {

void Copy(uint8_t* to, const uint8_t* from, int32_t width) {
  if (width > 0) std::memcpy(to, from, size_t(width));
}

void CopyKeyed(uint8_t* to, const uint8_t* from, int32_t width, uint8_t key) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  constexpr uint64_t kHigh = ~kLow7;
  const uint64_t keys = 0x0101010101010101ull * key;
  int32_t i = 0;
  for (; i + 8 <= width; i += 8) {
    uint64_t s;
    std::memcpy(&s, from + i, 8);
    // The high bit of each byte that differs from the key (exact: no carry
    // crosses a byte).
    const uint64_t x = s ^ keys;
    // Adding 0x7F carries into the high bit unless the low seven bits are all 0, and OR-ing x
    // catches a difference in the high bit itself: 0x00 gives 0, while 0x01 and 0x80 both give
    // 0x80.
    const uint64_t kept = (((x & kLow7) + kLow7) | x) & kHigh;
    if (kept == 0) continue;
    if (kept != kHigh) {
      // Widens each flag to a full byte, 0x80 to 1 to 0xFF, so the merge takes kept bytes from the
      // source and the others from the destination.
      const uint64_t mask = (kept >> 7) * 0xFF;
      uint64_t d;
      std::memcpy(&d, to + i, 8);
      s = (s & mask) | (d & ~mask);
    }
    std::memcpy(to + i, &s, 8);
  }
  for (; i < width; ++i)
    if (from[i] != key) to[i] = from[i];
}

void Blit(const General& g) {
  const bool stretch = g.dw != g.sw || g.dh != g.sh;
  for (int32_t r = 0; r < g.dh; ++r) {
    // Rounds down, so 2 source rows on 3 destination rows give 0, 0, 1; the 64-bit product can't
    // overflow.
    int32_t sr = int32_t(int64_t(r) * g.sh / g.dh);
    if (g.mirrorY) sr = g.sh - 1 - sr;
    const uint8_t* in = g.from + sr * g.fromPitch;
    uint8_t* out = g.to + r * g.toPitch;
    for (int32_t c = 0; c < g.dw; ++c) {
      int32_t sc = stretch ? int32_t(int64_t(c) * g.sw / g.dw) : c;
      if (g.mirrorX) sc = g.sw - 1 - sc;
      const uint8_t v = in[sc];
      if (g.keyed && v == g.key) continue;
      out[c] = v;
    }
  }
}

}  // namespace platform::blit_rows
