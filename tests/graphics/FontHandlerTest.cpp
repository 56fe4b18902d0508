/*
 * Checks how a font is chosen by face name and how it is then scaled to a wanted pixel height. A
 * handler enumerates the faces of the scoped font library, FindFont gives back a font not yet
 * created, and ScaleSize must come before Create. The same scaling check runs on fixed metrics
 * and, where the fonts are installed, on real outlines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/TraceLog.h"
#include "graphics/text/FontHandler.h"
#include "graphics/text/TextFont.h"
#include "tests/graphics/TextCanvas.h"

namespace {

struct FontHandlerTest : ::testing::Test {
  platform::ScopedFontLibrary fonts{platform::FontLibrary::Glyphs::FixedMetrics};
};

TEST_F(FontHandlerTest, EnumeratesAndFindsFacesExactlyElseSystem) {
  FontHandler handler;
  TraceCapture trace;
  handler.EnumerateFonts();
  // The 30 characters are the whole first line (16) and the second up to its carriage return (14).
  EXPECT_EQ(trace.Text().substr(0, 30), "* FNT = System\r\n* FNT = Arial\r");
  EXPECT_EQ(handler.Count(), static_cast<int>(fonts.Library().EnumerateFaces().size()));

  struct Case {
    const char* asked;
    const char* face;
    int height;
  } cases[] = {
      {"Arial", "Arial", 32},      {"arial", "System", 16},  // case counts
      {"Vellanque", "System", 16}, {"", "System", 16},      {nullptr, "System", 16},
  };
  for (const Case& c : cases) {
    // The caller owns the font that FindFont returns, hence the unique_ptr.
    std::unique_ptr<TextFont> font(handler.FindFont(c.asked));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetLogFont().faceName, c.face) << (c.asked ? c.asked : "null");
    EXPECT_EQ(font->GetLogFont().height, c.height);
    EXPECT_FALSE(font->IsCreated());
  }

  // With nothing enumerated there is no fallback to "System": the asked name is kept and the
  // height stays 0.
  FontHandler empty;
  std::unique_ptr<TextFont> named(empty.FindFont("Vellanque"));
  EXPECT_EQ(named->GetLogFont().faceName, "Vellanque");
  EXPECT_EQ(named->GetLogFont().height, 0);
}

// The start-up sequence: a reference font measures u, the others are scaled
// by target / u and must come out at their target heights.
void ExpectTheGameFontsReachTheirTargets(bool outline) {
  FontHandler handler;
  handler.EnumerateFonts();
  std::unique_ptr<TextFont> reference(handler.FindFont("Vellanque"));  // "System" here
  reference->Create();
  testing_support::TextCanvas canvas(4, 4);
  const int u = reference->GetTextHeight(canvas.Dc());
  // Also guards the division below. With u = 16, target 24 scales by 1.5 and target 8 by 0.5.
  ASSERT_EQ(u, 16);
  for (int target : {32, 24, 22, 14, 8}) {
    SCOPED_TRACE(target);
    std::unique_ptr<TextFont> font(handler.FindFont("Vellanque"));
    // Without the cast the integer division 8 / 16 would give 0.
    font->ScaleSize(static_cast<double>(target) / u);
    font->Create();
    EXPECT_EQ(font->GetTextHeight(canvas.Dc()), target);
    if (outline) {
      EXPECT_GT(font->GetTextWidth(canvas.Dc(), "Level Up!"), target);
    }
  }
}

TEST_F(FontHandlerTest, TheGameFontsScaleToTheirTargets) {
  // Without the game's own face all come from "System".
  ExpectTheGameFontsReachTheirTargets(false);
}

TEST(FontHandlerOutlineTest, TheGameFontsScaleToTheirTargetsInDejaVu) {
  if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"))
    GTEST_SKIP() << "fonts-dejavu-core is not installed";
  platform::ScopedFontLibrary fonts(platform::FontLibrary::Glyphs::Outline,
                                    {"/usr/share/fonts/truetype/dejavu"});
  ExpectTheGameFontsReachTheirTargets(true);
}

}  // namespace
