#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/video/BlitRows.h"

namespace {

using namespace platform;

// Every fast row copy against the general loop on the same random pixels and
// keys, for widths 1 to 67 and each alignment of source and destination; the
// bytes around the row stay as they were.
TEST(BlitRows, FastPathsMatchTheGeneralLoop) {
  std::mt19937 random(12345);
  constexpr int kGuard = 16;
  for (int width = 1; width <= 67; ++width) {
    for (int align = 0; align < 64; ++align) {
      const int fromAlign = align % 8, toAlign = align / 8;
      for (int keyed = 0; keyed < 2; ++keyed) {
        // Few distinct values, so the key shows up in every word and in runs.
        const int spread = align % 3 == 0 ? 256 : 3;
        const uint8_t key = uint8_t(random() % spread);
        std::vector<uint8_t> from(size_t(width) + 2 * kGuard), start(from.size());
        for (uint8_t& v : from) v = uint8_t(random() % spread);
        for (uint8_t& v : start) v = uint8_t(random());
        std::vector<uint8_t> fast = start, general = start;
        const uint8_t* in = from.data() + kGuard - fromAlign;
        uint8_t* outFast = fast.data() + kGuard - toAlign;
        uint8_t* outGeneral = general.data() + kGuard - toAlign;
        if (keyed)
          blit_rows::CopyKeyed(outFast, in, width, key);
        else
          blit_rows::Copy(outFast, in, width);
        blit_rows::Blit(
            {in, width, width, 1, outGeneral, width, width, 1, keyed != 0, key, false, false});
        ASSERT_EQ(fast, general) << "width " << width << ", alignments " << fromAlign << "/"
                                 << toAlign << (keyed ? ", keyed " : ", plain ") << int(key);
      }
    }
  }
}

}  // namespace
