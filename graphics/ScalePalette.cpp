/*
 * Writes a copy of a palette with its colours dimmed by percentage, sparing the entries at the
 * end.
 */
#include "graphics/ScalePalette.h"

#include <algorithm>

void ScalePalette(platform::PaletteEntry* dst, const platform::PaletteEntry* src, int redPercent,
                  int greenPercent, int bluePercent, int keep) {
  const int n = static_cast<int>(platform::kPaletteSize);
  // With keep = 6, entries 0 to 249 are scaled and 250 to 255 are copied. The clamp makes a
  // negative keep scale all entries and one above 256 scale none.
  const int first = n - std::clamp(keep, 0, n);
  for (int i = 0; i < n; ++i) {
    const platform::PaletteEntry s = src[i];
    platform::PaletteEntry d = s;
    if (i < first) {
      d.red = static_cast<uint8_t>(s.red * redPercent / 100);
      d.green = static_cast<uint8_t>(s.green * greenPercent / 100);
      d.blue = static_cast<uint8_t>(s.blue * bluePercent / 100);
    }
    d.flags = platform::PC_NOCOLLAPSE;
    dst[i] = d;
  }
}
