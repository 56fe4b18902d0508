#include <gtest/gtest.h>

#include <string>

#include "graphics/text/DrawJustifiedText.h"
#include "graphics/text/TextFont.h"
#include "tests/graphics/TextCanvas.h"

namespace {

using testing_support::Face;
using testing_support::TextCanvas;

// Words "a001" .. "aNNN", four characters each, one blank apart.
std::string Words(int count, int first = 1) {
  std::string s;
  for (int i = first; i < first + count; ++i) {
    if (!s.empty()) s += ' ';
    char w[16];
    std::snprintf(w, sizeof w, "a%03d", i);
    s += w;
  }
  return s;
}

struct DrawJustifiedTextTest : ::testing::Test {
  platform::ScopedFontLibrary fonts{platform::FontLibrary::Glyphs::FixedMetrics};
  TextFont font{Face("Vellanque", 16)};  // 8 pixels a character: 7 words a line
  void SetUp() override { font.Create(); }
};

TEST_F(DrawJustifiedTextTest, PagesThroughALongTextWithTheContinuationMark) {
  std::string text = Words(25);  // 124 characters
  TextCanvas canvas(400, 120);
  const int next = DrawJustifiedText(canvas.Dc(), font, 10, 80, 3, TextCanvas::kGreen, text, 0, 0);
  EXPECT_EQ(next, 105);  // just past "a021" and its blank
  // Line 3 at y, the others above it by the font height (16).
  EXPECT_EQ(canvas.Cells(10, 48, 36), std::string("GGGG.GGGG.GGGG.GGGG.GGGG.GGGG.GGGG..", 36));
  EXPECT_EQ(canvas.Cells(10, 64, 36), std::string("GGGG.GGGG.GGGG.GGGG.GGGG.GGGG.GGGG..", 36));
  // The mark after line 3's blank: 254 between double quotes, shown in white.
  EXPECT_EQ(canvas.Cells(10, 80, 37), "GGGG.GGGG.GGGG.GGGG.GGGG.GGGG.GGGG.W.");
  EXPECT_EQ(canvas.Cells(10, 32, 5), ".....");

  TextCanvas second(400, 120);
  EXPECT_EQ(DrawJustifiedText(second.Dc(), font, 10, 80, 3, TextCanvas::kGreen, text, next, 0),
            125);  // the length + 1: shown to the end
  EXPECT_EQ(second.Cells(10, 80, 21), "GGGG.GGGG.GGGG.GGGG..");
  EXPECT_EQ(second.Cells(10, 64, 21), std::string(21, '.'));

  for (int start : {125, 126, 500, 65535}) {  // at or past the end: nothing, clamped
    TextCanvas third(400, 120);
    EXPECT_EQ(DrawJustifiedText(third.Dc(), font, 10, 80, 3, TextCanvas::kGreen, text, start, 0),
              125);
    EXPECT_EQ(third.Drawn(), 0);
  }
}

TEST_F(DrawJustifiedTextTest, LinesStackUpwardByTheirCount) {
  struct Case {
    std::string text;
    int next;
    int rowsAbove;  // lines drawn above y
    bool mark;
  } cases[] = {
      {Words(3), 15, 0, false},   {Words(7), 35, 0, false}, {Words(8), 40, 1, false},
      {Words(21), 105, 2, false},  // exactly three full lines: nothing remains, no mark
      {Words(22), 105, 2, true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    TextCanvas canvas(400, 120);
    EXPECT_EQ(DrawJustifiedText(canvas.Dc(), font, 0, 80, 3, TextCanvas::kGreen, c.text, 0, 0),
              c.next);
    EXPECT_EQ(canvas.Cells(0, 80, 1), "G");
    for (int r = 1; r <= 3; ++r)
      EXPECT_EQ(canvas.Cells(0, 80 - 16 * r, 1), r <= c.rowsAbove ? "G" : ".") << r;
    EXPECT_EQ(canvas.Cells(0, 80, 36).substr(35), c.mark ? "W" : ".");
  }
}

TEST_F(DrawJustifiedTextTest, TidiesTheTextAndBreaksAtNN) {
  std::string text = "he said \"\"\"hi\"\"  NNthere   ";
  TextCanvas canvas(400, 120);
  const int next = DrawJustifiedText(canvas.Dc(), font, 0, 80, 3, TextCanvas::kGreen, text, 0, 0);
  EXPECT_EQ(text, "he said \"hi\"  NNthere");
  EXPECT_EQ(next, static_cast<int>(text.size()) + 1);
  // "he said "hi" " on the first line (quotes not drawn), "there" on its own below.
  EXPECT_EQ(canvas.Cells(0, 64, 11), "GG.GGGG.WW.");
  EXPECT_EQ(canvas.Cells(0, 80, 6), "GGGGG.");
}

TEST_F(DrawJustifiedTextTest, CutsOverlongWordsAndCentres) {
  std::string text = std::string(40, 'x') + " tail";  // 320 pixels and 40 characters: cut to 30
  TextCanvas canvas(400, 120);
  EXPECT_EQ(DrawJustifiedText(canvas.Dc(), font, 0, 80, 3, TextCanvas::kGreen, text, 0, 0), 46);
  EXPECT_EQ(canvas.Cells(0, 80, 37), std::string(30, 'G') + ".GGGG..");
  EXPECT_EQ(canvas.Cells(0, 64, 5), ".....");

  // Flag 1 centres each line on x.
  std::string centred = "abcd";
  TextCanvas c2(400, 120);
  DrawJustifiedText(c2.Dc(), font, 100, 80, 3, TextCanvas::kGreen, centred, 0, kDrawTextCentred);
  EXPECT_EQ(c2.Cells(80, 80, 5), "GGGG.");  // "abcd " is 40 wide: from 80
}

}  // namespace
