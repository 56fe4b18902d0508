#pragma once

#include <cstddef>
#include <cstdint>

// The pixel loops of VideoSurface's blits, on 8-bit rows that the caller has
// cut to their surfaces. The copies without stretch or mirror take a fast
// path; the general loop does the rest, one pixel at a time.
namespace platform::blit_rows {

// width pixels, as they are.
void Copy(uint8_t* to, const uint8_t* from, int32_t width);
// The width pixels that are not `key`; the key test takes eight at a time.
void CopyKeyed(uint8_t* to, const uint8_t* from, int32_t width, uint8_t key);

// A source area of sw x sh pixels onto a destination area of dw x dh
// (stretched by nearest pixel when the sizes differ), mirrored as asked,
// skipping source pixels equal to `key` when keyed.
struct General {
  const uint8_t* from;
  ptrdiff_t fromPitch;
  int32_t sw, sh;
  uint8_t* to;
  ptrdiff_t toPitch;
  int32_t dw, dh;
  bool keyed;
  uint8_t key;
  bool mirrorX, mirrorY;
};
void Blit(const General& g);

}  // namespace platform::blit_rows
