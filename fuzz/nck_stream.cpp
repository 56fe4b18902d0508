// A run-length sprite stream, indexed once and drawn plain, mirrored and
// outlined at a place and clip the input's first bytes choose. Every draw
// stays inside its clip, and the indexed draw equals the one-off draw.
#include <cstring>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "graphics/NckDecoder.h"

namespace {

constexpr int kWidth = 48, kHeight = 40;
constexpr uint8_t kUntouched = 0xEE;

std::vector<uint8_t> Draw(const uint8_t* stream, size_t size, const NckDecoder::Index* index,
                          const NckDecoder::Params& params) {
  std::vector<uint8_t> pixels(kWidth * kHeight, kUntouched);
  const platform::PixelView view{pixels.data(), kWidth, kWidth, kHeight};
  if (index)
    NckDecoder::Draw(view, stream, *index, params);
  else
    NckDecoder::Draw(view, stream, size, params);
  return pixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  NckDecoder::Params p;
  p.x = static_cast<int8_t>(data[0]);
  p.y = static_cast<int8_t>(data[1]);
  p.width = data[2] % 64;
  p.height = data[3] % 64;
  p.clip = {data[4] % kWidth, data[5] % kHeight, kWidth - data[6] % kWidth,
            kHeight - data[7] % kHeight};
  const uint8_t* stream = data + 8;
  const size_t length = size - 8;
  // An exact copy of the stream, so that a read past it is caught.
  const std::vector<uint8_t> copy(stream, stream + length);
  const NckDecoder::Index index = NckDecoder::Build(copy.data(), copy.size());
  for (int mode = 0; mode < 4; ++mode) {
    p.mirror = mode & 1;
    p.outline = mode & 2;
    p.outlineColor = 7;
    p.shadows = mode != 3;
    const std::vector<uint8_t> indexed = Draw(copy.data(), copy.size(), &index, p);
    if (indexed != Draw(copy.data(), copy.size(), nullptr, p))
      fuzzing::Fail("the indexed draw differs from the one-off draw");
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if ((x < p.clip.left || x >= p.clip.right || y < p.clip.top || y >= p.clip.bottom) &&
            indexed[y * kWidth + x] != kUntouched)
          fuzzing::Fail("a pixel outside the clip was written");
  }
  return 0;
}
