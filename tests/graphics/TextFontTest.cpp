#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/text/TextFont.h"
#include "platform/process/DebugOutput.h"
#include "tests/graphics/TextCanvas.h"

namespace {

using testing_support::Face;
using testing_support::TextCanvas;

struct TextFontTest : ::testing::Test {
  platform::ScopedFontLibrary fonts{platform::FontLibrary::Glyphs::FixedMetrics};
  TextFont font{Face("Arial", 16)};  // cells 8 wide, boxes in rows 4..11
  void SetUp() override { font.Create(); }
};

TEST_F(TextFontTest, MarkersSwitchColoursAndAreNeverDrawn) {
  const uint32_t kGreen = TextCanvas::kGreen, kRed = TextCanvas::kRed;
  struct Case {
    const char* text;
    uint32_t colour, first;
    const char* cells;  // one letter per drawn character, then what follows
  } cases[] = {
      {"abc\"def\"ghi", kGreen, 0, "GGGWWWGGG."},
      {"abc{def", kGreen, 0, "GGGGGG."},  // the last segment takes the base colour
      {"abc{def}ghi", kGreen, 0, "GGGYYYGGG."},
      {"abc{def}ghi", kGreen, kRed, "RRRYYYGGG."},
      {"a\"b{c}d\"e", kGreen, 0, "GWYGG."},
      {"abc\"def\"ghi", kTextWhite, 0, "WWWWWWWWW."},  // white toggles back to itself
      {"ab{cd}ef", 0x000000, 0, "KKKKKK."},            // so does black
      {"ab{cd}ef", kGreen, kTextGrey, "YYGGGG."},      // a grey first colour goes back at once
      {"{}\"\"", kGreen, 0, "...."},
      {"", kGreen, 0, "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextCanvas canvas(200, 30);
    EXPECT_EQ(font.DrawText(canvas.Dc(), 10, 5, c.colour, c.first, c.text, 0), 0);
    const std::string want = c.cells;
    EXPECT_EQ(canvas.Cells(10, 5, static_cast<int>(want.size())), want);
    // Nothing but the boxes of the drawn characters (7 x 8 pixels each).
    const int drawn = static_cast<int>(want.size() - std::count(want.begin(), want.end(), '.'));
    EXPECT_EQ(canvas.Drawn(), 7 * 8 * drawn);
  }
}

TEST_F(TextFontTest, CentringMeasuresTheTextWithoutMarkers) {
  struct Case {
    const char* text;
    int x;
    int left;  // where the first box starts
  } cases[] = {
      {"a{b}c", 100, 88},                                        // on the width of "abc" (24)
      {"abc", 100, 88},   {"ab", 100, 92}, {"a\"b\"", 101, 93},  // 16 / 2
      {"abcde", 3, -17},                                         // 40 / 2, partly off the left edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextCanvas canvas(200, 30);
    font.DrawText(canvas.Dc(), c.x, 0, TextCanvas::kGreen, 0, c.text, kDrawTextCentred);
    TextCanvas plain(200, 30);
    font.DrawText(plain.Dc(), c.left, 0, TextCanvas::kGreen, 0, c.text, 0);
    for (int x = 0; x < 200; ++x)
      for (int y = 0; y < 30; ++y) ASSERT_EQ(canvas.At(x, y), plain.At(x, y)) << x << "," << y;
    EXPECT_GT(canvas.Drawn(), 0);
  }
}

TEST_F(TextFontTest, MeasuresScalesAndReportsTheSelectedHandle) {
  TextCanvas canvas(10, 10);
  EXPECT_EQ(font.GetTextWidth(canvas.Dc(), "abc{"), 32);  // measuring counts every character
  platform::DebugOutputCapture debug;
  EXPECT_EQ(font.GetTextHeight(canvas.Dc()), 16);
  const std::string trace = "R : " + std::to_string(font.GetFont()->Handle()) + ", GDI_ERROR : -1";
  EXPECT_EQ(debug.All(), trace);
  // The height is kept: the other texts of the frame, and every later
  // frame, measure and trace nothing; a font made again is measured again.
  EXPECT_EQ(font.GetTextHeight(canvas.Dc()), 16);
  EXPECT_EQ(debug.All(), trace);
  font.DeleteFont();
  font.Create();
  EXPECT_EQ(font.GetTextHeight(canvas.Dc()), 16);
  EXPECT_EQ(debug.All(), trace + trace);  // the first font was the one selected

  TextFont scaled(Face("Arial", 32));
  scaled.ScaleSize(22.0 / 32.0);
  EXPECT_EQ(scaled.GetLogFont().height, 22);
  scaled.ScaleSize(0.99);
  EXPECT_EQ(scaled.GetLogFont().height, 21);  // truncated
  EXPECT_EQ(scaled.GetLogFont().width, 0);
  scaled.ScaleSize(1e300);
  EXPECT_EQ(scaled.GetLogFont().height, INT32_MAX);  // bounded, not wrapped
  scaled.Create();
  EXPECT_GT(scaled.GetTextHeight(canvas.Dc()), 0);
  scaled.DeleteFont();
  EXPECT_FALSE(scaled.IsCreated());
  // A font that isn't created measures in the context's current font.
  TextCanvas fresh(10, 10);
  EXPECT_EQ(scaled.GetTextHeight(fresh.Dc()), 16);  // the stock "System"
}

}  // namespace
