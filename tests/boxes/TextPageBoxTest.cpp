/*
 * Checks the full-screen text page: how its texts are broken into lines, how it is drawn, and how
 * it reacts to input. OpenPage takes a list of texts in which "<>" starts a new line, and the
 * tests then find the open box through BoxManager and read its lines or the back surface's pixels.
 * The page measures and draws with the global PageTextFont, which the fixture points at its own
 * font, so a page must not stay open longer than the fixture lives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boxes/TextPageBox.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/text/TextFont.h"
#include "platform/text/DeviceContext.h"
#include "tests/boxes/GameBoxesFixture.h"
#include "tests/support/CloseAllBoxes.h"
#include "tools/DemoTerrainArt.h"
#include "ui/BoxIds.h"
#include "ui/BoxManager.h"
#include "ui/GameArt.h"

namespace {

using namespace testing_support;

const std::string kSentence =
    "By order of the council every traveller who enters the town of Morvane shall be given "
    "bread, water and a bed for the night, and shall keep the peace of its roads.";

// The page font, 22 pixels high and 11 wide a character (the fixed metrics).
class TextPageBoxTest : public GameBoxesTest {
 protected:
  // The member font is already constructed when this body runs, although it is declared last;
  // Create must come before a page measures text with it.
  TextPageBoxTest() {
    pageFont_.Create();
    PageTextFont = &pageFont_;
  }
  ~TextPageBoxTest() override {
    // Open pages go first, while the font they use still exists; the global is then cleared
    // because pageFont_ is destroyed right after this body.
    testing_support::CloseAllBoxes();
    PageTextFont = nullptr;
  }

  // The layout id is what makes the cast valid, so the check must stay in front of it. Returns
  // null when no page is open.
  static TextPageBox* Page() {
    for (GameBox* box : BoxManager::OpenBoxes())
      if (box->GetLayout()->id == BoxIdTextPage) return static_cast<TextPageBox*>(box);
    return nullptr;
  }
  static std::vector<std::string> LinesOf(const TextPageBox& page) {
    std::vector<std::string> lines;
    for (int i = 0; i < page.Lines().GetLineCount(); ++i) lines.push_back(page.Lines().GetLine(i));
    return lines;
  }
  // Text is measured against a device context of the back surface. At 11 pixels a character, 58
  // characters take 638 pixels and still fit the 640 of the page; 59 take 649.
  int WidthOf(const std::string& text) {
    platform::SurfaceDC dc(BackSurface.Use(), TheDisplay->DisplayPalette());
    return pageFont_.GetTextWidth(dc, text);
  }
  // The rows of the back surface that hold a pixel of the colour.
  std::vector<int> RowsWith(uint8_t colour) const {
    // Works on a copy of the pixels. The break after the first hit lists a row once, in rising
    // order, so the result compares directly with an expected list.
    const std::vector<uint8_t> px = BackSurface->CopyPixels();
    std::vector<int> rows;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (px[size_t(y) * 640 + size_t(x)] == colour) {
          rows.push_back(y);
          break;
        }
    return rows;
  }

  TextFont pageFont_{[] {
    platform::FontDescription d;
    d.faceName = "Vellanque";
    d.height = 22;
    return d;
  }()};
};

TEST_F(TextPageBoxTest, AShortTextOnItsOwnLineAnEmptyLineAndALongSentenceWrappedToThePage) {
  TextPageBox::OpenPage({"Welcome", "<>", "<>", kSentence});
  TextPageBox* page = Page();
  ASSERT_NE(page, nullptr);
  const std::vector<std::string> lines = LinesOf(*page);
  ASSERT_GE(lines.size(), 4u) << "the sentence takes more than one line";
  EXPECT_EQ(lines[0], "Welcome ");
  EXPECT_EQ(lines[1], " ");
  std::string sentence;
  for (size_t i = 2; i < lines.size(); ++i) {
    EXPECT_LT(WidthOf(lines[i]), 640) << lines[i];
    sentence += lines[i];
  }
  // The second marker leaves its blank before the sentence.
  EXPECT_EQ(sentence, " " + kSentence + " ");
  // Each wrapped line took as many words as fit.
  for (size_t i = 2; i + 1 < lines.size(); ++i) {
    // The next word is measured without its blank. The first wrapped line, " By order of the
    // council every traveller who enters the ", has 56 characters; "town" would make 60, or 660
    // pixels. The last line has no word after it and is left out.
    const std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
    EXPECT_GE(WidthOf(lines[i] + next), 640) << lines[i];
  }
}

TEST_F(TextPageBoxTest, TheStippledPageShowsTheLinesThatFitOnTheScreen) {
  std::vector<std::string> texts;
  for (int i = 0; i < 30; ++i) {
    // Markers go between the texts, so 29 of them give 30 lines.
    if (i > 0) texts.push_back("<>");
    texts.push_back("Line" + std::to_string(i));
  }
  TextPageBox::OpenPage(texts);
  ASSERT_EQ(Page()->Lines().GetLineCount(), 30);
  DemoPalette();
  ClearBack();
  BoxManager::DrawAll();
  {
    // The braces end the device context before the surface's pixels are copied.
    platform::SurfaceDC dc(BackSurface.Use(), TheDisplay->DisplayPalette());
    ASSERT_EQ(pageFont_.GetTextHeight(dc), 22);
  }
  // Line i from y = 22 i, its characters from row 5 to 16 of the line: the
  // 22nd (i = 21) from 462, and nothing of the 23rd, which starts at 484.
  std::vector<int> expected;
  for (int i = 0; i < 22; ++i)
    for (int row = 5; row <= 16; ++row) expected.push_back(22 * i + row);
  EXPECT_EQ(RowsWith(kWhite), expected);
  // Colour 1 on every other pixel, alternating by row, to the screen's corner;
  // no frame around a box that covers the screen.
  const std::vector<uint8_t> px = BackSurface->CopyPixels();
  // A pixel is set where x + y is even: 639 + 479 = 1118 is, 638 + 479 = 1117 is not.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {2, 0}, {1, 1}, {639, 479}})
    EXPECT_EQ(px[size_t(y) * 640 + size_t(x)], 1) << x << "," << y;
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {638, 479}})
    EXPECT_EQ(px[size_t(y) * 640 + size_t(x)], 0) << x << "," << y;
  EXPECT_TRUE(RowsWith(190).empty());
}

TEST_F(TextPageBoxTest, AClickChangesNothingAndEscapeClosesThePage) {
  TextPageBox::OpenPage({"Welcome", "<>", kSentence});
  TextPageBox* page = Page();
  const std::vector<std::string> lines = LinesOf(*page);
  for (uint32_t type :
       {BoxEventLeftClick, BoxEventDoubleClick, BoxEventDrag, BoxEventDrop, BoxEventRightClick}) {
    SCOPED_TRACE(type);
    // The page takes the event without acting on it, so the checks below compare everything a
    // click or drag could have changed: the active box, the layout and the lines.
    EXPECT_EQ(Send(type, 320, 240), 1) << "taken by the page";
    EXPECT_EQ(Page(), page);
    EXPECT_EQ(BoxManager::GetActive(), page);
    EXPECT_FALSE(BoxManager::IsDragging());
    const BoxLayout* l = page->GetLayout();
    EXPECT_EQ((std::vector<int32_t>{l->left, l->top, l->right, l->bottom}),
              (std::vector<int32_t>{0, 0, 640, 480}));
    EXPECT_EQ(LinesOf(*page), lines);
  }
  EXPECT_EQ(TakeSent(), std::vector<Bytes>{});
  // One page at a time.
  TextPageBox::OpenPage({"Another"});
  EXPECT_EQ(BoxManager::OpenBoxes().size(), 1u);
  // A single Escape must leave no page, which would fail if the second OpenPage had stacked
  // another one.
  Key(BoxManager::kEscapeKey);
  EXPECT_EQ(Page(), nullptr);
}

TEST_F(TextPageBoxTest, TheWelcomePageOverAGameFrame) {
  TextPageBox::OpenPage({"Welcome to Morvane, traveller!", "<>", "<>", kSentence, "<>", "<>",
                         "Given at the town hall on the first day of spring.", "<>", "<>",
                         "The Council of Morvane"});
  // The palette is kept because BackImage needs it to turn the indexed pixels into a picture.
  const auto palette = DemoPalette();
  // The frame: the cobbles of the town's street, a block of 2 x 2 tiles.
  {
    platform::SurfacePtr back = BackSurface.Use();
    platform::SurfaceDesc desc;
    ASSERT_EQ(back->Lock(desc), platform::DD_OK);
    for (int row = 0; row < 30; ++row)
      for (int column = 0; column < 20; ++column) {
        // The number runs 1, 2 on even rows and 3, 4 on odd ones; 20 columns of 32 pixels and 30
        // rows of 16 fill the 640 x 480 screen. Rows are stepped by desc.pitch, which need not
        // equal the width.
        const std::vector<uint8_t> tile =
            tools::FloorTile("Town Road " + std::to_string(1 + column % 2 + 2 * (row % 2)));
        for (int y = 0; y < 16; ++y)
          for (int x = 0; x < 32; ++x)
            desc.pixels[size_t(row * 16 + y) * desc.pitch + size_t(column * 32 + x)] =
                tile[size_t(y) * 32 + size_t(x)];
      }
    back->Unlock();
  }
  // Drawn after the street, so that the cobbles show through the pixels the stipple leaves alone.
  BoxManager::DrawAll();
  EXPECT_TRUE(MatchesGolden((SourceFolderOf(__FILE__) / "golden" / "welcome_page.png").string(),
                            BackImage(palette)));
}

}  // namespace
