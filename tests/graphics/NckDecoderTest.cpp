#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "graphics/NckDecoder.h"
#include "graphics/SpritePlacement.h"
#include "tests/graphics/PixelCanvas.h"
#include "tools/NckEncoder.h"

namespace {

using testing_support::PixelCanvas;
using Bytes = std::vector<uint8_t>;

// A 6 x 3 sprite, written out by hand:
//   row 0: pixels 2 3 4 at columns 1-3, pixel 5 at column 5
//   row 1: pixels 6 7 8 9 A B at columns 0-5
//   row 2: a shadow run over columns 0-5
const Bytes kSprite = {
    0x01, 0x00, 0x00, 0x03, 0x00, 0x02, 0x03, 0x04, 0x01,              // x1 n3, same row
    0x05, 0x00, 0x00, 0x01, 0x00, 0x05, 0x02,                          // x5 n1, row ends
    0x00, 0x00, 0x01, 0x02, 0x00, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,  // x0 n6
    0x02,                                                              // row ends
    0x00, 0x00, 0x01, 0x02, 0x01,                                      // x0 n6 shadow
    0x00,                                                              // sprite ends
};

constexpr PixelRect kWhole{0, 0, 10, 5};

struct DrawCase {
  const char* name;
  int x, y;
  PixelRect clip;
  bool mirror, outline, shadows;
  std::vector<std::string> expected;  // 10 x 5
};

// ctest lists the case by its name and place, not by its bytes.
void PrintTo(const DrawCase& c, std::ostream* os) {
  *os << c.name << " at (" << c.x << ", " << c.y << ")";
}

class NckDrawTable : public testing::TestWithParam<DrawCase> {};

TEST_P(NckDrawTable, DrawsTheStatedPixels) {
  const DrawCase& c = GetParam();
  PixelCanvas canvas(10, 5);
  NckDecoder::Params p;
  p.x = c.x;
  p.y = c.y;
  p.width = 6;
  p.height = 3;
  p.clip = c.clip;
  p.mirror = c.mirror;
  p.outline = c.outline;
  p.outlineColor = 0x0F;
  p.shadows = c.shadows;
  EXPECT_EQ(NckDecoder::Draw(canvas.View(), kSprite.data(), kSprite.size(), p),
            NckDecoder::Result::Drawn);
  EXPECT_EQ(canvas.Rows(), c.expected);
  EXPECT_TRUE(canvas.PaddingIs(0)) << "wrote past a row's end";
}

const DrawCase kDrawCases[] = {
    {"Plain",
     2,
     1,
     kWhole,
     false,
     false,
     true,
     {"..........", "...234.5..", "..6789AB..", "...1.1.1..", ".........."}},
    {"NoShadowRuns",
     2,
     1,
     kWhole,
     false,
     false,
     false,
     {"..........", "...234.5..", "..6789AB..", "..........", ".........."}},
    {"ClipLeftEdge",
     -2,
     1,
     kWhole,
     false,
     false,
     true,
     {"..........", "34.5......", "89AB......", ".1.1......", ".........."}},
    {"ClipRightEdge",
     6,
     1,
     kWhole,
     false,
     false,
     true,
     {"..........", ".......234", "......6789", ".......1.1", ".........."}},
    {"ClipTopEdge",
     2,
     -1,
     kWhole,
     false,
     false,
     true,
     {"..6789AB..", "...1.1.1..", "..........", "..........", ".........."}},
    {"ClipBottomEdge",
     2,
     3,
     kWhole,
     false,
     false,
     true,
     {"..........", "..........", "..........", "...234.5..", "..6789AB.."}},
    {"ClipLargerThanTargetIsCutToIt",
     6,
     1,
     {-5, -5, 100, 100},
     false,
     false,
     true,
     {"..........", ".......234", "......6789", ".......1.1", ".........."}},
    {"ClipInside",
     2,
     1,
     {3, 0, 6, 5},
     false,
     false,
     true,
     {"..........", "...234....", "...789....", "...1.1....", ".........."}},
    {"WhollyOutside",
     11,
     1,
     kWhole,
     false,
     false,
     true,
     {"..........", "..........", "..........", "..........", ".........."}},
    {"Outline",
     2,
     1,
     kWhole,
     false,
     true,
     true,
     {"..........", "...F3F.F..", "..F789AF..", "...1.1.1..", ".........."}},
    // Row 0's run ends inside the clip: both ends outlined. Row 1's run is cut
    // on both sides: only its last visible pixel is.
    {"OutlineCut",
     2,
     1,
     {3, 0, 6, 5},
     false,
     true,
     true,
     {"..........", "...F3F....", "...78F....", "...1.1....", ".........."}},
    {"Mirror",
     2,
     1,
     kWhole,
     true,
     false,
     true,
     {"..........", "..5.432...", "..BA9876..", "..........", ".........."}},
    {"MirrorOutline",
     2,
     1,
     kWhole,
     true,
     true,
     true,
     {"..........", "..FFF32F..", "..FA9876F.", "..........", ".........."}},
    {"MirrorClipRight",
     6,
     1,
     kWhole,
     true,
     false,
     true,
     {"..........", "......5.43", "......BA98", "..........", ".........."}},
    {"MirrorClipLeft",
     -2,
     1,
     kWhole,
     true,
     false,
     true,
     {"..........", "432.......", "9876......", "..........", ".........."}},
};

INSTANTIATE_TEST_SUITE_P(Cases, NckDrawTable, testing::ValuesIn(kDrawCases),
                         [](const auto& info) { return std::string(info.param.name); });

NckDecoder::Params At(int x, int y, int w, int h, PixelRect clip) {
  NckDecoder::Params p;
  p.x = x;
  p.y = y;
  p.width = w;
  p.height = h;
  p.clip = clip;
  return p;
}

TEST(NckDecoder, RunAtColumnFiveFillsThreePixelsFromTheBoxLeft) {
  PixelCanvas canvas(640, 480);
  const Bytes stream = {0x05, 0x00, 0x00, 0x03, 0x00, 0x21, 0x22, 0x23, 0x00};
  NckDecoder::Draw(canvas.View(), stream.data(), stream.size(),
                   At(100, 50, 8, 1, {0, 0, 640, 480}));
  EXPECT_EQ(canvas.At(104, 50), 0);
  EXPECT_EQ(canvas.At(105, 50), 0x21);
  EXPECT_EQ(canvas.At(106, 50), 0x22);
  EXPECT_EQ(canvas.At(107, 50), 0x23);
  EXPECT_EQ(canvas.At(108, 50), 0);
}

TEST(NckDecoder, RunXIsCountedFromTheSpriteEdgeNotThePreviousRun) {
  PixelCanvas canvas(16, 1);
  const Bytes stream = {0x00, 0x00, 0x00, 0x02, 0x00, 0x07, 0x07, 0x01,
                        0x0A, 0x00, 0x00, 0x02, 0x00, 0x08, 0x08, 0x00};
  NckDecoder::Draw(canvas.View(), stream.data(), stream.size(), At(0, 0, 12, 1, {0, 0, 16, 1}));
  EXPECT_EQ(canvas.Row(0), "77........88....");
}

TEST(NckDecoder, LowPartOfTheCountIsAddedToFourTimesTheHighPart) {
  PixelCanvas canvas(16, 1);
  Bytes stream = {0x00, 0x00, 0x02, 0x05, 0x00};  // 4 x 2 + 5 = 13 pixels
  for (int i = 0; i < 13; ++i) stream.push_back(0x03);
  stream.push_back(0x00);
  NckDecoder::Draw(canvas.View(), stream.data(), stream.size(), At(1, 0, 16, 1, {0, 0, 16, 1}));
  EXPECT_EQ(canvas.Row(0), ".3333333333333..");
}

TEST(NckDecoder, ShadowParityAndTheSinglePixelRule) {
  // Row 0: a shadow run of 6 at x 0; row 1: a shadow run of 1 at column 1.
  const Bytes stream = {0x00, 0x00, 0x01, 0x02, 0x01, 0x02, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00};
  struct Case {
    int x, y;
    bool shadows;
    std::string row0, row1;
  } cases[] = {
      {0, 0, true, "1.1.1.....", ".1........"},  // 3 of 6 where x + y is even; (1, 1) even
      {1, 0, true, "..1.1.1...", "..1......."},  // (2, 1) is odd: written all the same
      {0, 1, false, "..........", ".........."},
  };
  for (const Case& c : cases) {
    PixelCanvas canvas(10, 3);
    NckDecoder::Params p = At(c.x, c.y, 6, 2, {0, 0, 10, 3});
    p.shadows = c.shadows;
    NckDecoder::Draw(canvas.View(), stream.data(), stream.size(), p);
    if (c.shadows) {
      EXPECT_EQ(canvas.Row(c.y), c.row0) << c.x << "," << c.y;
      EXPECT_EQ(canvas.Row(c.y + 1), c.row1) << c.x << "," << c.y;
    } else {
      for (int y = 0; y < 3; ++y) EXPECT_EQ(canvas.Row(y), "..........");
    }
  }
}

TEST(NckDecoder, CountZeroRunDrawsNothingAndEmptyRowsStillAdvance) {
  const Bytes stream = {0x00, 0x00, 0x00, 0x00, 0x00, 0x02,         // empty row 0
                        0x02, 0x00, 0x00, 0x01, 0x00, 0x09, 0x00};  // row 1: x 2
  PixelCanvas canvas(4, 2);
  NckDecoder::Draw(canvas.View(), stream.data(), stream.size(), At(0, 0, 4, 2, {0, 0, 4, 2}));
  EXPECT_EQ(canvas.Rows(), (std::vector<std::string>{"....", "..9."}));
}

TEST(NckDecoder, WrapExampleDrawsTwoPiecesOnTheRing) {
  // A 20 x 1 sprite of pixels 1..20 drawn at x 730 on a 736 x 528 ring.
  NckEncoder::Run run;
  run.count = 20;
  for (int i = 0; i < 20; ++i) run.pixels.push_back(static_cast<uint8_t>(0x20 + i));
  const Bytes stream = NckEncoder::FromRows({{run}});
  PixelCanvas canvas(736, 528);
  const PixelRect ring{0, 0, 736, 528};
  const PixelRect box = SpritePlacement::Box(730, 4, 20, 1);
  const auto pieces =
      SpritePlacement::Wrap(box, ring, ring, SpritePlacement::WrapMode::WholePeriods);
  ASSERT_EQ(pieces.count, 2);
  for (int i = 0; i < pieces.count; ++i) {
    const auto& piece = pieces.piece[i];
    NckDecoder::Draw(canvas.View(), stream.data(), stream.size(),
                     At(730 - piece.shiftX, 4 - piece.shiftY, 20, 1, piece.dest));
  }
  for (int c = 0; c < 6; ++c) EXPECT_EQ(canvas.At(730 + c, 4), 0x20 + c) << c;
  for (int c = 6; c < 20; ++c) EXPECT_EQ(canvas.At(c - 6, 4), 0x20 + c) << c;
  EXPECT_EQ(canvas.At(14, 4), 0);
  EXPECT_EQ(canvas.At(729, 4), 0);
}

// A block whose last byte is the last byte of a readable page: any read past
// it faults.
class GuardedBlock {
 public:
  explicit GuardedBlock(const Bytes& bytes) {
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    base_ = static_cast<uint8_t*>(
        mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    mprotect(base_ + page_, page_, PROT_NONE);
    data_ = base_ + page_ - bytes.size();
    if (!bytes.empty()) std::memcpy(data_, bytes.data(), bytes.size());
    size_ = bytes.size();
  }
  ~GuardedBlock() { munmap(base_, 2 * page_); }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  size_t page_ = 0;
  uint8_t* base_ = nullptr;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

TEST(NckDecoder, BadStreamsStopInsideTheirBlock) {
  struct Case {
    const char* name;
    Bytes stream;
    std::string row0, row1;
  } cases[] = {
      // Both rows are whole, but the last row-end code is not followed by a run.
      {"NoTerminator",
       {0x00, 0x00, 0x00, 0x02, 0x00, 0x04, 0x04, 0x02, 0x01, 0x00, 0x00, 0x01, 0x00, 0x05, 0x02},
       "44..",
       ".5.."},
      // Same-row codes to the end of the block.
      {"SameRowForever",
       {0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x01, 0x02, 0x00, 0x00, 0x01},
       "6...",
       "...."},
      // A run's count reaches past the block: it is not drawn.
      {"CountPastTheBlock",
       {0x00, 0x00, 0x00, 0x01, 0x00, 0x07, 0x02, 0x00, 0x00, 0x10, 0x00, 0x08, 0x08},
       "7...",
       "...."},
      // The pixels are there but the next code is not.
      {"MissingNextCode", {0x01, 0x00, 0x00, 0x02, 0x00, 0x09, 0x09}, ".99.", "...."},
      {"ShortRunHeader", {0x00, 0x00, 0x00}, "....", "...."},
      {"Empty", {}, "....", "...."},
  };
  for (const Case& c : cases) {
    GuardedBlock block(c.stream);
    PixelCanvas canvas(4, 3);
    EXPECT_EQ(
        NckDecoder::Draw(canvas.View(), block.data(), block.size(), At(0, 0, 4, 3, {0, 0, 4, 3})),
        NckDecoder::Result::Malformed)
        << c.name;
    EXPECT_EQ(canvas.Row(0), c.row0) << c.name;
    EXPECT_EQ(canvas.Row(1), c.row1) << c.name;
    EXPECT_EQ(canvas.Row(2), "....") << c.name;
  }
}

TEST(NckDecoder, RunsReachingPastTheHeaderBoxStayInsideIt) {
  // The header says 4 x 1, but the run claims columns 2 to 7.
  const Bytes stream = {0x02, 0x00, 0x01, 0x02, 0x00, 1, 2, 3, 4, 5, 6, 0x00};
  PixelCanvas canvas(10, 1);
  NckDecoder::Draw(canvas.View(), stream.data(), stream.size(), At(1, 0, 4, 1, {0, 0, 10, 1}));
  EXPECT_EQ(canvas.Row(0), "...12.....");
}

// A picture of random stretches (transparent 0, shadow 1, colours 2 to 255):
// its first row one pixel run across the whole width, its second empty, its
// third one shadow run across the whole width, the others random.
std::vector<uint8_t> RandomPicture(std::mt19937& random, int width, int height) {
  std::vector<uint8_t> picture(static_cast<size_t>(width) * height, 0);
  std::uniform_int_distribution<int> colour(2, 255), kind(0, 2), length(1, width);
  for (int x = 0; x < width; ++x) picture[x] = static_cast<uint8_t>(colour(random));
  std::fill_n(picture.begin() + 2 * width, width, NckDecoder::kShadowColor);
  for (int y = 3; y < height; ++y) {
    for (int x = 0; x < width;) {
      const int k = kind(random);
      for (int end = std::min(width, x + length(random)); x < end; ++x)
        picture[y * width + x] = static_cast<uint8_t>(k == 2 ? colour(random) : k);
    }
  }
  return picture;
}

// What a draw of the picture must show, worked out pixel by pixel: pixel
// runs copied, each shadow run (a row's stretch of index 1) as the pixels
// whose target x + y is even, or its one pixel when only one shows.
void DrawByHand(const std::vector<uint8_t>& picture, const NckDecoder::Params& p,
                PixelCanvas* canvas) {
  const auto shows = [&](int tx, int ty) {
    return tx >= p.clip.left && tx < p.clip.right && ty >= p.clip.top && ty < p.clip.bottom;
  };
  for (int y = 0; y < p.height; ++y) {
    const int ty = p.y + y;
    for (int x = 0; x < p.width;) {
      const uint8_t v = picture[y * p.width + x];
      if (v != NckDecoder::kShadowColor) {
        if (v != 0 && shows(p.x + x, ty)) canvas->Set(p.x + x, ty, v);
        ++x;
        continue;
      }
      std::vector<int> shown;
      for (; x < p.width && picture[y * p.width + x] == NckDecoder::kShadowColor; ++x)
        if (shows(p.x + x, ty)) shown.push_back(p.x + x);
      if (!p.shadows) continue;
      for (int tx : shown)
        if (shown.size() == 1 || (tx + ty) % 2 == 0) canvas->Set(tx, ty, NckDecoder::kShadowColor);
    }
  }
}

std::vector<std::vector<uint8_t>> Pixels(const PixelCanvas& canvas, int width, int height) {
  std::vector<std::vector<uint8_t>> rows(height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) rows[y].push_back(canvas.At(x, y));
  return rows;
}

// Every run length from 1 to 67 at every alignment of the target, drawn
// whole (the clip leaves the whole box, with and without shadows) and cut at
// every column from the left and from the right and at every row from the
// top and from the bottom, against the picture drawn by hand.
TEST(NckDecoder, EveryRunLengthAlignmentAndCutDrawsThePicture) {
  std::mt19937 random(15);
  constexpr int kHeight = 6;
  constexpr int kCanvasHeight = kHeight + 2;
  for (int width = 1; width <= 67; ++width) {
    for (int align = 0; align < 16; ++align) {
      const std::vector<uint8_t> picture = RandomPicture(random, width, kHeight);
      const Bytes stream =
          NckEncoder::Encode(picture.data(), width, kHeight, 0, NckDecoder::kShadowColor);
      const NckDecoder::Index index = NckDecoder::Build(stream.data(), stream.size());
      const int canvasWidth = align + width + 2;
      std::vector<std::pair<PixelRect, const char*>> clips = {
          {{0, 0, canvasWidth, kCanvasHeight}, "whole"}};
      for (int c = 1; c < width; ++c) {
        clips.push_back({{align + c, 0, canvasWidth, kCanvasHeight}, "cut from the left"});
        clips.push_back({{0, 0, align + c, kCanvasHeight}, "cut from the right"});
      }
      for (int r = 1; r < kHeight; ++r) {
        clips.push_back({{0, 1 + r, canvasWidth, kCanvasHeight}, "cut from the top"});
        clips.push_back({{0, 0, canvasWidth, 1 + r}, "cut from the bottom"});
      }
      for (const auto& [clip, how] : clips) {
        for (const bool shadows : {true, false}) {
          NckDecoder::Params p = At(align, 1, width, kHeight, clip);
          p.shadows = shadows;
          PixelCanvas drawn(canvasWidth, kCanvasHeight, 0xEE);
          PixelCanvas expected(canvasWidth, kCanvasHeight, 0xEE);
          NckDecoder::Draw(drawn.View(), stream.data(), index, p);
          DrawByHand(picture, p, &expected);
          ASSERT_EQ(Pixels(drawn, canvasWidth, kCanvasHeight),
                    Pixels(expected, canvasWidth, kCanvasHeight))
              << "width " << width << ", at " << align << ", " << how << " at (" << clip.left
              << ", " << clip.top << ", " << clip.right << ", " << clip.bottom << ")"
              << (shadows ? "" : ", no shadows");
          ASSERT_TRUE(drawn.PaddingIs(0xEE));
        }
      }
    }
  }
}

// Runs of a row that overlap, or that come out of column order, are drawn
// in stream order: the later one shows where they overlap.
TEST(NckDecoder, OverlappingRunsOfARowShowTheLaterOne) {
  const Bytes stream = {
      0x00, 0x00, 0x01, 0x00, 0x00, 0x02, 0x03, 0x04, 0x05, 0x01,           // x0 n4
      0x02, 0x00, 0x00, 0x03, 0x00, 0x06, 0x07, 0x08, 0x02,                 // x2 n3, over it
      0x00, 0x00, 0x01, 0x02, 0x00, 2,    2,    2,    2,    2,    2, 0x01,  // x0 n6
      0x00, 0x00, 0x01, 0x02, 0x01, 0x01,                                   // shadow over it
      0x04, 0x00, 0x00, 0x02, 0x00, 0x09, 0x09, 0x02,                       // x4 n2, over that
      0x05, 0x00, 0x00, 0x01, 0x00, 0x0A, 0x01,                             // x5 n1, then
      0x00, 0x00, 0x00, 0x02, 0x00, 0x0B, 0x0B, 0x00,                       // x0 n2 before it
  };
  for (const PixelRect& clip : {PixelRect{0, 0, 8, 3}, PixelRect{0, 0, 5, 3}}) {
    PixelCanvas canvas(8, 3);
    NckDecoder::Draw(canvas.View(), stream.data(), stream.size(), At(0, 0, 6, 3, clip));
    const bool cut = clip.right == 5;
    EXPECT_EQ(canvas.Row(0), "23678...");
    EXPECT_EQ(canvas.Row(1), cut ? "21219..." : "212199..");
    EXPECT_EQ(canvas.Row(2), cut ? "BB......" : "BB...A..");
  }
}

TEST(NckEncoder, EncodesPicturesAndDecodesBackToThem) {
  // 0 transparent, 1 a shadow area.
  const std::vector<std::string> picture = {"..33..", "111444", "......", ".5..66"};
  std::vector<uint8_t> pixels;
  for (const auto& row : picture)
    for (char ch : row) pixels.push_back(ch == '.' ? 0 : static_cast<uint8_t>(ch - '0'));
  const Bytes stream = NckEncoder::Encode(pixels.data(), 6, 4, 0, 1);
  const Bytes expected = {
      0x02, 0x00, 0x00, 0x02, 0x00, 0x03, 0x03, 0x02,        // row 0
      0x00, 0x00, 0x00, 0x03, 0x01, 0x01,                    // row 1: shadow x0 n3
      0x03, 0x00, 0x00, 0x03, 0x00, 0x04, 0x04, 0x04, 0x02,  //        pixels x3 n3
      0x00, 0x00, 0x00, 0x00, 0x00, 0x02,                    // row 2: empty
      0x01, 0x00, 0x00, 0x01, 0x00, 0x05, 0x01,              // row 3
      0x04, 0x00, 0x00, 0x02, 0x00, 0x06, 0x06, 0x00,
  };
  EXPECT_EQ(stream, expected);
}

}  // namespace
