/*
 * Draws boxes into the back buffer and compares the result with an exact set of pixels, each given
 * as x, y and palette index. The tables cover the background and the frame of the active box,
 * including boxes that are partly or wholly off the 640 by 480 screen. Further tests follow
 * floating text through placement, expiry and changes by its owner. The last one compares two
 * complete boxes with a stored image.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "platform/video/PngImage.h"
#include "platform/video/VideoPalette.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TreePaths.h"
#include "tests/ui/BoxFixture.h"
#include "ui/GameBox.h"
#include "ui/TextControl.h"
#include "ui/TimedControl.h"

namespace {

using namespace testing_support;
using Pixels = std::set<std::tuple<int, int, int>>;

// Every other pixel of a row or column, from `from` while below `to`.
void Row(Pixels& p, int y, int from, int to, int colour) {
  // The end is exclusive and the start decides which pixels are hit: from 6 to 20 gives 6, 8 and
  // so on up to 18.
  for (int x = from; x < to; x += 2) p.insert({x, y, colour});
}
void Column(Pixels& p, int x, int from, int to, int colour) {
  for (int y = from; y < to; y += 2) p.insert({x, y, colour});
}
// Right and bottom are exclusive, so {10, 10, 16, 13} is 6 by 3 pixels.
void Solid(Pixels& p, PixelRect r, int colour) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) p.insert({x, y, colour});
}

struct BackgroundCase {
  const char* name;
  PixelRect edges;
  uint32_t fill;
  int32_t fillMode;
  bool sprite;
  Pixels expected;
};

void PrintTo(const BackgroundCase& c, std::ostream* os) {
  *os << c.name;
}

// The pixels of the 4 by 3 panel sprite, numbered from 1 along the rows. The one at x 2, y 1 has
// the colour 1 + 1 * 4 + 2 = 7, so a shifted or badly cut sprite shows up as wrong colours.
Pixels PanelAt(int left, int top) {
  Pixels p;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) p.insert({left + x, top + y, 1 + y * 4 + x});
  return p;
}

class BoxBackground : public BoxTest, public ::testing::WithParamInterface<BackgroundCase> {};

// A sprite replaces the fill, whatever the fill colour and mode are. Without one, a fill colour of
// 0 draws nothing, fill mode 1 gives the stipple and 0 a solid area.
TEST_P(BoxBackground, SetsTheStatedPixels) {
  const BackgroundCase& c = GetParam();
  TestBox box(c.edges);
  box.Style().fillColor = c.fill;
  box.Style().fillMode = c.fillMode;
  if (c.sprite) box.Style().sprite = &panel_;
  box.Draw();
  EXPECT_EQ(Drawn(), c.expected);
}

// In the stipple, dots start at the left edge on even rows and one pixel further right on odd
// ones. Cutting at the screen must not shift them: with the left edge at -3, row 478 has dots at
// -3, -1 and 1, of which 1 is left, and row 479 has them at -2 and 0, of which 0 is left.
INSTANTIATE_TEST_SUITE_P(
    GameBox, BoxBackground,
    ::testing::Values(BackgroundCase{"Stipple",
                                     {10, 10, 16, 13},
                                     5,
                                     1,
                                     false,
                                     {{10, 10, 5},
                                      {12, 10, 5},
                                      {14, 10, 5},
                                      {11, 11, 5},
                                      {13, 11, 5},
                                      {15, 11, 5},
                                      {10, 12, 5},
                                      {12, 12, 5},
                                      {14, 12, 5}}},
                      BackgroundCase{"StippleOddLeftKeepsTheRowParity",
                                     {11, 10, 15, 12},
                                     5,
                                     1,
                                     false,
                                     {{11, 10, 5}, {13, 10, 5}, {12, 11, 5}, {14, 11, 5}}},
                      BackgroundCase{"Solid",
                                     {10, 10, 16, 13},
                                     5,
                                     0,
                                     false,
                                     [] {
                                       Pixels p;
                                       Solid(p, {10, 10, 16, 13}, 5);
                                       return p;
                                     }()},
                      BackgroundCase{"NoFillColourNoSprite", {10, 10, 16, 13}, 0, 1, false, {}},
                      BackgroundCase{
                          "SpriteInsteadOfTheFill", {10, 10, 16, 13}, 5, 1, true, PanelAt(10, 10)},
                      BackgroundCase{"SpriteAtTheScreenCorner",
                                     {-2, -1, 2, 2},
                                     0,
                                     0,
                                     true,
                                     [] {
                                       Pixels p;
                                       // Of the panel at (-2, -1), the last two columns of the
                                       // last two rows remain, with the colours 7, 8, 11 and 12.
                                       for (const auto& [x, y, c] : PanelAt(-2, -1))
                                         if (x >= 0 && y >= 0) p.insert({x, y, c});
                                       return p;
                                     }()},
                      BackgroundCase{"StippleCutAtTheScreenEdges",
                                     {-3, 478, 2, 490},
                                     5,
                                     1,
                                     false,
                                     {{1, 478, 5}, {0, 479, 5}}},
                      BackgroundCase{"SolidCutAtTheScreenEdges",
                                     {636, -4, 700, 1},
                                     5,
                                     0,
                                     false,
                                     [] {
                                       Pixels p;
                                       // {636, -4, 700, 1} cut to the screen is a single row of
                                       // four pixels.
                                       Solid(p, {636, 0, 640, 1}, 5);
                                       return p;
                                     }()},
                      BackgroundCase{"WhollyOffTheScreen", {-60, -40, -10, -5}, 5, 0, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FrameCase {
  const char* name;
  PixelRect edges;
  bool frameSprite;
  Pixels expected;
};

void PrintTo(const FrameCase& c, std::ostream* os) {
  *os << c.name;
}

// Palette index of the dots that make up the frame.
constexpr int kFrame = 190;

class ActiveFrame : public BoxTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(ActiveFrame, IsDottedOnTheEdgesOnTheScreen) {
  const FrameCase& c = GetParam();
  TestBox box(c.edges);
  // No background, so whatever is drawn belongs to the frame.
  box.Style().fillColor = 0;
  // A frame sprite takes the place of the dots. It sits one pixel up and left of the box: for a
  // box at (10, 10) its first pixel is at (9, 9).
  if (c.frameSprite) box.Style().frameSprite = &frame_;
  BoxManager::SetActive(&box);
  box.Draw();
  EXPECT_EQ(Drawn(), c.expected);

  // The same box, not active: no frame.
  ClearBack();
  TestBox other;
  BoxManager::SetActive(&other);
  box.Draw();
  EXPECT_EQ(Drawn(), Pixels{});
}

INSTANTIATE_TEST_SUITE_P(
    GameBox, ActiveFrame,
    ::testing::Values(FrameCase{"LeftAtZeroBottomAtTheScreenEnd",
                                {0, 20, 100, 480},
                                false,
                                [] {
                                  Pixels p;
                                  // The left edge at 0 gets no column of its own, and the bottom
                                  // edge at 480 is just past the last row. That leaves the top row
                                  // and the right column.
                                  Row(p, 20, 0, 100, kFrame);
                                  Column(p, 100, 20, 480, kFrame);
                                  return p;
                                }()},
                      FrameCase{"DraggedUpAndLeftOffTheScreen",
                                {-50, -30, 40, 30},
                                false,
                                [] {
                                  Pixels p;
                                  // The left and top edges are off the screen. The other two are
                                  // drawn from 0 on, with the dots where the uncut frame would
                                  // have them.
                                  Row(p, 30, 0, 40, kFrame);
                                  Column(p, 40, 0, 30, kFrame);
                                  return p;
                                }()},
                      FrameCase{"OddEdgesStartOnTheirParity",
                                {5, 7, 20, 30},
                                false,
                                [] {
                                  Pixels p;
                                  // On an odd row or column the dots begin one pixel in from the
                                  // corner, on an even one at the corner itself. So row 7 starts
                                  // at 5 + 1 = 6 and row 30 at 5; column 5 starts at 7 + 1 = 8 and
                                  // column 20 at 7.
                                  Row(p, 7, 6, 20, kFrame);
                                  Row(p, 30, 5, 20, kFrame);
                                  Column(p, 5, 8, 30, kFrame);
                                  Column(p, 20, 7, 30, kFrame);
                                  return p;
                                }()},
                      FrameCase{"PastTheRightAndBottom",
                                {600, 450, 700, 500},
                                false,
                                [] {
                                  Pixels p;
                                  // Right and bottom lie beyond the screen, so only the top row up
                                  // to 640 and the left column up to 480 are left.
                                  Row(p, 450, 600, 640, kFrame);
                                  Column(p, 600, 450, 480, kFrame);
                                  return p;
                                }()},
                      FrameCase{"WhollyAboveTheScreen", {-100, -100, -50, -50}, false, {}},
                      FrameCase{"FrameSpriteInstead",
                                {10, 10, 30, 30},
                                true,
                                {{9, 9, 13}, {10, 9, 13}, {9, 10, 13}, {10, 10, 13}}}),
    [](const auto& info) { return std::string(info.param.name); });

class FloatingTextTest : public BoxTest {
 protected:
  static constexpr uint8_t kInk = 77;
  static constexpr uint32_t kInkColour = 0x563412;  // COLORREF of palette entry 77

  FloatingTextTest() {
    const platform::PaletteEntry entry{0x12, 0x34, 0x56, 0};
    // Gives the ink an entry of its own, so the text colour maps to index 77 and the text can be
    // told apart by it. A COLORREF has red in its lowest byte, which turns 0x12, 0x34, 0x56 into
    // 0x563412.
    display_.Display().DisplayPalette()->SetEntries(kInk, 1, &entry);
    box_.Style().fillColor = 0;
    box_.Style().textColor = kInkColour;
  }
  // Clears the buffer before drawing, or text from an earlier call would still count. Drawing is
  // also what removes expired text, so a call can change the box.
  bool Shows() {
    ClearBack();
    box_.Draw();
    return Bounds(kInk).right > 0;
  }

  TestBox box_{{10, 10, 200, 150}};
  // The box keeps a pointer to this buffer, not a copy. Eight bytes leave room for the longer text
  // that one test writes into it.
  char text_[8] = "ab";
};

TEST_F(FloatingTextTest, IsCentredOnItsPointInTheStyleTextColour) {
  // The point is relative to the box: (50, 30) in a box at (10, 10) is (60, 40) on the screen.
  box_.AddFloatingText(text_, 50, 30, 100);
  box_.Draw();
  // "ab" is 16 x 16: its cell starts at (60 - 8, 40 - 8); the boxes fill
  // columns 0 to 6 of each 8-pixel advance and rows 4 to 11.
  EXPECT_EQ(Bounds(kInk), (PixelRect{52, 36, 67, 44}));
  // Two characters of 7 columns by 8 rows, 112 pixels, and nothing else drawn.
  EXPECT_EQ(Drawn().size(), 2u * 7 * 8);
}

TEST_F(FloatingTextTest, ShowsUntilItsExpiryThenLeavesAndKeepsItsText) {
  clock_->Set(1000);
  // Added at 1000 for 500, so it expires at 1500. That moment still shows the text; 1501 is the
  // first that does not.
  box_.AddFloatingText(text_, 50, 30, 500);
  clock_->Set(1500);
  EXPECT_TRUE(Shows()) << "expiry equal to now";
  clock_->Set(1501);
  EXPECT_FALSE(Shows());
  // Removed, not only hidden: earlier clock values no longer bring it back.
  clock_->Set(1200);
  EXPECT_FALSE(Shows());
  // Removing the entry leaves the owner's buffer untouched.
  EXPECT_STREQ(text_, "ab");
}

// The sum 0xFFFFFF00 + 0x200 wraps round to 0x100. A plain test for now being greater than the
// expiry would drop the text at 0xFFFFFF80 already, so the comparison has to work on the
// difference of the two.
TEST_F(FloatingTextTest, ExpiresAcrossTheClockWrap) {
  clock_->Set(0xFFFFFF00u);
  box_.AddFloatingText(text_, 50, 30, 512);  // expires at 0x100
  for (uint32_t now : {0xFFFFFF80u, 0x0u, 0x100u}) {
    clock_->Set(now);
    EXPECT_TRUE(Shows()) << std::hex << now;
  }
  clock_->Set(0x101);
  EXPECT_FALSE(Shows());
}

TEST_F(FloatingTextTest, TextChangedByItsOwnerShowsChanged) {
  box_.AddFloatingText(text_, 50, 30, 100);
  std::strcpy(text_, "abcd");
  box_.Draw();
  // The width is measured when drawing, not when adding: "abcd" is 32 wide, so it starts at 60 -
  // 16 = 44, and its last character ends at 44 + 24 + 7 = 75.
  EXPECT_EQ(Bounds(kInk), (PixelRect{44, 36, 75, 44}));
}

std::string GoldenPath(const char* name) {
  // Built from the place of this source file, so the result does not depend on a golden folder in
  // the working directory.
  return (testing_support::SourceFolderOf(__FILE__) / "golden" / name).string();
}

// Does nothing, as the controls in this file are only drawn and are sent no events.
void NoCallback(uint32_t, int32_t, void*, BoxPoint*, GameBox*, BoxControl*) {}

TEST_F(BoxTest, TwoBoxesMatchTheirGoldenImage) {
  // The back buffer holds palette indexes; these entries are needed again at the end to turn it
  // into an image with real colours.
  const auto entries = SetShadePalette();

  TestBox stippled({40, 40, 300, 260});
  stippled.Style().fillColor = 200;
  stippled.Style().fillMode = 1;
  TimedControl repeat;
  repeat.Attach(NoCallback, std::make_unique<ControlRecord>(), 1);
  // The record was moved into the control by Attach, so it has to be reached through the control
  // from here on.
  ControlRecord* r = repeat.GetRecord();
  SetRect(*r, {20, 150, 100, 180});
  r->style.transparent = 0;
  r->style.fillColor = 120;
  r->style.text = "More";
  stippled.AddControl(&repeat);
  TextControl name;
  name.Attach(NoCallback, std::make_unique<ControlRecord>(), 1);
  name.GetRecord()->left = 20;
  name.GetRecord()->top = 20;
  name.GetRecord()->style.text = "Skills";
  stippled.AddControl(&name);
  char floating[] = "Gained";
  // Lasts longer than the test's drawing needs, since the clock is not moved in between.
  stippled.AddFloatingText(floating, 130, 100, 1000);

  TestBox pictured({360, 120, 480, 200});
  SpriteHandle backdrop;
  backdrop.Load("Backdrop");
  pictured.Style().sprite = &backdrop;
  BoxControl caption;
  caption.Attach(NoCallback, std::make_unique<ControlRecord>(), 1);
  SetRect(*caption.GetRecord(), {0, 50, 120, 80});
  caption.GetRecord()->style.text = "Trade";
  pictured.AddControl(&caption);

  // Only one box can be active, so the image shows one box with the dotted frame and one without.
  BoxManager::SetActive(&stippled);
  pictured.Draw();
  stippled.Draw();

  EXPECT_TRUE(MatchesGolden(GoldenPath("two_boxes.png"), BackImage(entries)));
  // Comes after the drawing because the style of the second box points to this handle.
  backdrop.Release();
}

}  // namespace
