/*
 * Checks font creation and drawing at two levels: the built-in font with its computed box metrics,
 * and the library that lists faces, loads font files and picks outlines for a requested face. Desc
 * builds the requests and Canvas gives the drawing tests a pixel buffer they can inspect. Tests
 * that need real outlines skip themselves when the DejaVu files are not installed, while the
 * others use an empty folder or the fixed-metrics mode. Where two faces should share outlines,
 * equal text widths serve as the evidence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "platform/text/FontLibrary.h"
#include "platform/text/headless/FixedMetricsFont.h"
#include "tests/support/TempGameFolder.h"

namespace {

using platform::FontDescription;
using platform::FontLibrary;
using platform::PixelView;

FontDescription Desc(std::string face, int32_t height, int32_t width = 0,
                     int32_t weight = platform::FW_NORMAL) {
  FontDescription d;
  d.faceName = std::move(face);
  d.height = height;
  d.width = width;
  d.weight = weight;
  return d;
}

// An 8-bit image whose pitch may exceed its width, so the columns between them can reveal writes
// past the view's right edge. The view points into pixels, so the canvas must outlive it.
struct Canvas {
  Canvas(int32_t w, int32_t h, int32_t pitch) : pixels(pitch * h, 0), w(w), h(h), pitch(pitch) {}
  PixelView View() { return {pixels.data(), pitch, w, h}; }
  // Takes columns up to the pitch, not just the width, and does no range check.
  uint8_t At(int32_t x, int32_t y) const { return pixels[y * pitch + x]; }
  std::vector<uint8_t> pixels;
  int32_t w, h, pitch;
};

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu";
bool HaveDejaVu() {
  return std::filesystem::exists(kDejaVu + "/DejaVuSans.ttf");
}

// The ascent is three quarters of the height, rounded, and the descent is the rest: 22 gives 16.5,
// so 17 and 5. Without a width the advance is half the height but at least 1. A negative height
// counts by its size, so -20 gives 15, 5 and 10.
TEST(FixedMetricsFontTest, MetricsFollowTheCellHeightAndWidth) {
  struct Case {
    int32_t height, width;
    int32_t ascent, descent, advance;
  } cases[] = {
      {16, 0, 12, 4, 8},
      {12, 0, 9, 3, 6},
      {22, 11, 17, 5, 11},
      {0, 0, 12, 4, 8},  // the default size
      {-20, 0, 15, 5, 10},
      {1, 0, 1, 0, 1},
      {1 << 30, 1 << 30, 360, 120, 480},  // a wild scale is bounded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    auto font = platform::MakeFixedMetricsFont(Desc("Any", c.height, c.width));
    EXPECT_EQ(font->Ascent(), c.ascent);
    EXPECT_EQ(font->Descent(), c.descent);
    EXPECT_EQ(font->Advance('x'), c.advance);
    EXPECT_EQ(font->Advance(' '), c.advance);
    // The blank counts like a letter, so five characters make five advances.
    EXPECT_EQ(font->TextWidth("abc d"), 5 * c.advance);
    EXPECT_EQ(font->Extent("ab"), (platform::TextExtent{2 * c.advance, c.ascent + c.descent}));
  }
}

TEST(FixedMetricsFontTest, DrawsBoxesOnlyInsideTheView) {
  auto font = platform::MakeFixedMetricsFont(Desc("Any", 16));  // boxes 7 wide, rows 4..11
  // The pitch is 4 more than the width, so columns 20 to 23 lie outside the view and must stay 0.
  Canvas canvas(20, 14, 24);
  // With an advance of 8 the characters start at -3, 5 and 13. The first box is cut at the left
  // edge, and the last ends at column 19, the view's final one.
  font->Draw(canvas.View(), -3, 0, "a b", 9);
  for (int32_t y = 0; y < canvas.h; ++y)
    for (int32_t x = 0; x < canvas.pitch; ++x) {
      // 'a' covers columns -3..3, the blank 5..12 nothing, 'b' 13..19.
      const bool inRows = y >= 4 && y <= 11;
      // The box's columns -3 to -1 lie outside the view, so only the right limit needs a test.
      const bool inA = x <= 3;
      const bool inB = x >= 13 && x <= 19;
      const uint8_t want = (inRows && (inA || inB)) ? 9 : 0;
      ASSERT_EQ(canvas.At(x, y), want) << x << "," << y;
    }
  // Far outside the view nothing is written at all.
  Canvas untouched(8, 8, 8);
  font->Draw(untouched.View(), 100, -100, "abc", 1);
  font->Draw(untouched.View(), -1000, 2, "abc", 1);
  EXPECT_TRUE(std::all_of(untouched.pixels.begin(), untouched.pixels.end(),
                          [](uint8_t p) { return p == 0; }));
}

TEST(FontLibraryTest, StandingFacesAreAlwaysListed) {
  testing_support::TempGameFolder folder;
  // The folder is empty, so the list can hold nothing but the standing faces.
  FontLibrary library(FontLibrary::Glyphs::Outline, {folder.Path()});  // no DejaVu here
  std::vector<std::string> names;
  for (const auto& d : library.EnumerateFaces()) names.push_back(d.faceName);
  // The order matters too: the checks below pick faces by index.
  EXPECT_EQ(names, (std::vector<std::string>{"System", "Arial", "Courier New", "Times New Roman"}));
  const auto faces = library.EnumerateFaces();
  EXPECT_EQ(faces[0].height, 16);
  EXPECT_EQ(faces[0].weight, platform::FW_BOLD);
  EXPECT_EQ(faces[1].height, 32);
  // Without any font file the built-in font stands in.
  auto font = library.CreateFont(faces[1]);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Height(), 32);
  // Half of 32 is the built-in font's rule for the advance, which shows that no outline was used.
  EXPECT_EQ(font->Advance('W'), 16);
  EXPECT_NE(library.StockFont(), nullptr);
}

TEST(FontLibraryTest, OutlineFacesHaveWindowsMetricsAndMonochromeGlyphs) {
  if (!HaveDejaVu()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  FontLibrary library(FontLibrary::Glyphs::Outline, {kDejaVu});
  std::set<std::string> names;
  for (const auto& d : library.EnumerateFaces()) names.insert(d.faceName);
  EXPECT_TRUE(names.count("DejaVu Sans"));
  EXPECT_TRUE(names.count("System"));

  // The requested height is the whole cell, ascent plus descent, and has to be met exactly
  // although the outlines come from another face.
  for (int32_t height : {8, 12, 22, 32}) {
    auto font = library.CreateFont(Desc("Arial", height));
    EXPECT_EQ(font->Height(), height);
    EXPECT_GT(font->Ascent(), font->Descent());
  }
  // Oversized requests are capped at the largest cell, whichever sign the height has.
  EXPECT_EQ(library.CreateFont(Desc("Arial", 100000))->Height(), platform::kMaxFontCell);
  EXPECT_EQ(library.CreateFont(Desc("Arial", -100000))->Height(), platform::kMaxFontCell);
  auto arial = library.CreateFont(Desc("Arial", 22));
  EXPECT_GT(arial->Advance('W'), arial->Advance('i'));  // proportional
  // A text's width is the plain sum of its advances, without kerning between W and i.
  EXPECT_EQ(arial->TextWidth("Wi"), arial->Advance('W') + arial->Advance('i'));
  // The Windows-1252 characters the texts use have glyphs: the euro sign and
  // the continuation mark 254.
  EXPECT_GT(arial->GlyphOf(0x80).width, 0);
  EXPECT_GT(arial->GlyphOf(254).width, 0);
  // A blank may come without a mask or with one that has no pixel set; both draw nothing.
  const platform::Glyph& blank = arial->GlyphOf(' ');
  EXPECT_TRUE(!blank.mask || std::count(blank.mask->begin(), blank.mask->end(), 1) == 0);

  // A given width narrows or widens the letters.
  auto narrow = library.CreateFont(Desc("Arial", 22, 5));
  auto wide = library.CreateFont(Desc("Arial", 22, 20));
  EXPECT_LT(narrow->TextWidth("Hello"), arial->TextWidth("Hello"));
  EXPECT_GT(wide->TextWidth("Hello"), arial->TextWidth("Hello"));
  // Bold is heavier.
  auto bold = library.CreateFont(Desc("Arial", 22, 0, platform::FW_BOLD));
  EXPECT_GT(bold->TextWidth("Hello"), arial->TextWidth("Hello"));

  // A face the machine lacks is drawn in DejaVu Sans, like "Arial" is.
  auto missing = library.CreateFont(Desc("Vellanque", 22));
  // A longer text makes an accidental match between different outlines unlikely.
  EXPECT_EQ(missing->TextWidth("Hello world"), arial->TextWidth("Hello world"));
  // Faces are matched without regard to case.
  EXPECT_EQ(library.CreateFont(Desc("times new roman", 22))->TextWidth("Hello"),
            library.CreateFont(Desc("DejaVu Serif", 22))->TextWidth("Hello"));

  // Drawing sets pixels to the index only: no smoothing.
  Canvas canvas(200, 30, 200);
  arial->Draw(canvas.View(), 2, 2, "Morvane \xFE", 7);
  int set = 0;
  for (uint8_t p : canvas.pixels) {
    ASSERT_TRUE(p == 0 || p == 7);
    set += p == 7;
  }
  // The threshold rules out a drawing that is almost empty, which the check of the pixel values
  // alone would let pass.
  EXPECT_GT(set, 50);
}

TEST(FontLibraryTest, AddsGameFontFiles) {
  if (!HaveDejaVu()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
  testing_support::TempGameFolder folder;
  // The library is created before the Fonts folder exists, so a file is found only if AddFontFile
  // looks for it when called.
  FontLibrary library(FontLibrary::Glyphs::Outline, {folder.Path()});
  std::filesystem::create_directories(folder.HostPath("Fonts"));
  std::filesystem::copy_file(kDejaVu + "/DejaVuSansMono.ttf",
                             folder.HostPath("Fonts/be______.TTF"));
  folder.WriteHostFile("Fonts/ked_____.TTF", "not a font at all");

  // A file that is no font, a missing file and a path that climbs out of the game folder all add 0
  // faces.
  EXPECT_EQ(library.AddFontFile("Fonts\\ked_____.TTF"), 0);
  EXPECT_EQ(library.AddFontFile("Fonts\\missing.TTF"), 0);
  EXPECT_EQ(library.AddFontFile("..\\Fonts\\be______.TTF"), 0);
  EXPECT_EQ(library.AddFontFile("fonts\\BE______.ttf"), 1);
  // A repeated add still reports 1 but makes no second entry: four standing faces and this one
  // give the 5 checked below.
  EXPECT_EQ(library.AddFontFile("Fonts\\be______.TTF"), 1);  // once only
  const auto faces = library.EnumerateFaces();
  ASSERT_EQ(faces.size(), 5u);
  // The face is named by the font data, not by the file's name.
  EXPECT_EQ(faces[4].faceName, "DejaVu Sans Mono");
  EXPECT_EQ(faces[4].height, 32);
  auto mono = library.CreateFont(Desc("DejaVu Sans Mono", 20));
  EXPECT_EQ(mono->Advance('W'), mono->Advance('i'));  // the added file's outlines
  EXPECT_GT(mono->GlyphOf('W').width, 0);

  // The game's own call goes to the library in use.
  platform::ScopedFontLibrary scoped(FontLibrary::Glyphs::Outline, {folder.Path()});
  EXPECT_EQ(platform::AddFontResource("Fonts\\be______.TTF"), 1);
  // The scoped library is a separate one that has not seen the file yet, so the face can be last
  // in its list only if the free function added it there.
  EXPECT_EQ(scoped.Library().EnumerateFaces().back().faceName, "DejaVu Sans Mono");
}

TEST(FontLibraryTest, FixedMetricsLibraryGivesEveryFaceTheBuiltInFont) {
  FontLibrary library(FontLibrary::Glyphs::FixedMetrics);
  for (const auto& d : library.EnumerateFaces()) {
    auto font = library.CreateFont(d);
    EXPECT_EQ(font->Height(), d.height) << d.faceName;
    // The advance is half the cell for each face, so names and weights make no difference in this
    // mode.
    EXPECT_EQ(font->Advance('W'), d.height / 2);
  }
  platform::ScopedFontLibrary scoped(FontLibrary::Glyphs::FixedMetrics);
  // The addresses are compared because the global accessor must return this very library, not an
  // equal one.
  EXPECT_EQ(&platform::TheFontLibrary(), &scoped.Library());
}

}  // namespace
