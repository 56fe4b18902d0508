/*
 * Drives text objects made by the font manager and reads their rendered pictures back as letters,
 * one per character cell. A fixed-metrics font makes each expected width, height and pixel a
 * matter of arithmetic. SetText wraps, measures and renders when needed, and Draw then copies the
 * finished picture to the back surface, where the drawing tests count or sample pixels. The
 * display, its back surface and the font manager are global, so the fixture sets them up in order
 * and takes them down again after each test.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/DrawOptions.h"
#include "graphics/text/FontManager.h"
#include "graphics/text/TextObject.h"
#include "platform/text/FontLibrary.h"
#include "platform/video/VideoPalette.h"
#include "platform/video/VideoSurface.h"

namespace {

// Palette: 0 black, 1 white, 2 the text grey, 3 green; '.' prints colour 0.
char Letter(uint8_t v) {
  switch (v) {
    case 0:
      return '.';
    case 1:
      return 'W';
    case 2:
      return 'Y';
    case 3:
      return 'G';
    // Index 7 is the ground with which the clipping test fills the back surface.
    case 7:
      return '7';
    default:
      return '?';
  }
}

// The font library is declared first and so destroyed last, after the display and after TearDown
// has cleared the fonts.
struct TextObjectTest : ::testing::Test {
  platform::ScopedFontLibrary fonts{platform::FontLibrary::Glyphs::FixedMetrics};
  std::unique_ptr<DirectDrawDisplay> display = std::make_unique<DirectDrawDisplay>();

  void SetUp() override {
    TheDisplay = display.get();
    ASSERT_EQ(display->Create(nullptr), 0);
    std::array<platform::PaletteEntry, platform::kPaletteSize> e{};
    // The filler differs from white, grey and green, so those text colours have exact matches only
    // in entries 1 to 3.
    e.fill({90, 30, 60, 0});
    e[0] = {0, 0, 0, 0};
    e[1] = {255, 255, 255, 0};
    e[2] = {150, 150, 150, 0};
    e[3] = {0, 255, 0, 0};
    ASSERT_EQ(display->DisplayPalette()->SetEntries(0, 256, e.data()), 0);
    // Slot 1: "Arial" 32 scaled by 6 / 16: cells 12 high and 6 wide, boxes in
    // columns 0..4 and rows 3..8.
    FontManager::GetInstance().Init();
  }
  void TearDown() override {
    FontManager::GetInstance().Clear();
    display->Release();
    TheDisplay = nullptr;
  }

  // One letter per character cell of a line of the picture.
  static std::string Cells(const TextObject& t, int line, int count, int pitch = 12) {
    const auto px = t.GetPicture().SharedSurface()->CopyPixels();
    const int w = t.PictureWidth();
    std::string s;
    for (int i = 0; i < count; ++i) s += Letter(px[(line * pitch + 5) * w + i * 6 + 2]);
    return s;
  }
  static std::vector<uint8_t> Back() { return BackSurface.Use()->CopyPixels(); }
};

TEST_F(TextObjectTest, FontSlotsComeFromSystemAndArial) {
  FontManager& fm = FontManager::GetInstance();
  platform::DeviceContext dc;
  EXPECT_EQ(fm.GetSlot(0)->Height(dc), 16);
  EXPECT_EQ(fm.GetSlot(0)->GetFont()->Description().faceName, "System");
  EXPECT_EQ(fm.GetSlot(1)->Height(dc), 12);
  EXPECT_EQ(fm.GetSlot(1)->GetFont()->Description().faceName, "Arial");
  // Slot 2 exists without a font, while the indices 10 and -1 give null and must not be followed.
  EXPECT_FALSE(fm.GetSlot(2)->IsCreated());
  EXPECT_EQ(fm.GetSlot(10), nullptr);
  EXPECT_EQ(fm.GetSlot(-1), nullptr);
  EXPECT_EQ(fm.FaceCount(), static_cast<int>(fonts.Library().EnumerateFaces().size()));

  // The caller owns the object that CreateTextObject returns, hence the unique_ptr.
  std::unique_ptr<TextObject> t(fm.CreateTextObject("Hello"));
  EXPECT_EQ(t->GetText(), "Hello");
  EXPECT_EQ(t->GetColor(), 0xFFFFFFu);
  EXPECT_EQ(t->FontHeight(), 12);
  EXPECT_EQ(t->TextWidth(), 30);
  EXPECT_EQ(t->TextWidth("ab"), 12);
  std::unique_ptr<TextObject> empty(fm.CreateTextObject(nullptr));
  EXPECT_EQ(empty->GetText(), "");
  EXPECT_EQ(empty->RenderCount(), 0);
  EXPECT_EQ(empty->GetPicture().GetSurface(), nullptr);
}

TEST_F(TextObjectTest, RendersOnlyWhenTextOrColourChanges) {
  std::unique_ptr<TextObject> t(FontManager::GetInstance().CreateTextObject(nullptr));
  // After the text come the colour, the wrap width (0 for a single line), the line spacing and the
  // opaque flag.
  t->SetText("hello", 0xFFFFFF, 0, 0, 0);
  t->SetText("hello", 0xFFFFFF, 0, 0, 0);
  EXPECT_EQ(t->RenderCount(), 1);
  t->SetText("hello", 0xFFFFFF, 300, 4, 1);  // other settings alone: no rendering
  EXPECT_EQ(t->RenderCount(), 1);
  t->SetText("hello", 0x00FF00, 0, 0, 0);
  EXPECT_EQ(t->RenderCount(), 2);
  EXPECT_EQ(Cells(*t, 0, 5), "GGGGG");
  // A null text makes the whole call a no-op: the new colour is not rendered either, so "bye"
  // below is only the third rendering.
  t->SetText(nullptr, 0xFFFFFF, 0, 0, 0);
  EXPECT_EQ(t->GetText(), "hello");
  t->SetText("bye", 0x00FF00, 0, 0, 0);
  EXPECT_EQ(t->RenderCount(), 3);
  EXPECT_EQ(t->PictureWidth(), 18);
  EXPECT_EQ(t->PictureHeight(), 12);
}

TEST_F(TextObjectTest, BracesSwitchToGreyAndTheColourCarriesAcrossLines) {
  std::unique_ptr<TextObject> t(FontManager::GetInstance().CreateTextObject(nullptr));
  t->SetText("abc{def}ghi", 0xFFFFFF, 0, 0, 0);
  EXPECT_EQ(t->PictureWidth(), 66);  // every character measured, braces too
  // The two braces are measured but not drawn, so nine letters close up and leave two empty cells
  // at the right.
  EXPECT_EQ(Cells(*t, 0, 11), "WWWYYYWWW..");

  t->SetText("abc{def", 0xFFFFFF, 0, 0, 0);
  EXPECT_EQ(Cells(*t, 0, 7), "WWWYYY.");  // unlike the other font system: no reset at the end

  // "aaaa{bbbb " is 60 wide; with "cccc}dd" it would be 102.
  t->SetText("aaaa{bbbb cccc}dd", 0xFFFFFF, 70, 0, 0);
  EXPECT_EQ(t->GetLineCount(), 2);
  EXPECT_EQ(t->PictureWidth(), 60);
  EXPECT_EQ(Cells(*t, 0, 10), "WWWWYYYY..");
  EXPECT_EQ(Cells(*t, 1, 8), "YYYYWW..");
}

TEST_F(TextObjectTest, PictureHeightIsSpacingPlusFontHeightPerLine) {
  std::unique_ptr<TextObject> t(FontManager::GetInstance().CreateTextObject(nullptr));
  t->SetText("one two", 0xFFFFFF, 30, 2, 0);
  EXPECT_EQ(t->GetLineCount(), 2);
  // Two lines of 2 + 12 rows each. The second starts at row 14, hence the pitch of 14 passed to
  // Cells below.
  EXPECT_EQ(t->PictureHeight(), 28);
  EXPECT_EQ(Cells(*t, 1, 3, 14), "WWW");
  // One line without wrapping: the font height.
  t->SetText("one two three", 0xFFFFFF, 0, 2, 0);
  EXPECT_EQ(t->PictureHeight(), 12);
}

TEST_F(TextObjectTest, LongLinesAreCutToTheWorkingCopy) {
  std::unique_ptr<TextObject> t(FontManager::GetInstance().CreateTextObject(nullptr));
  const std::string line(5000, 'x');
  t->SetText(line.c_str(), 0xFFFFFF, 0, 0, 0);
  EXPECT_EQ(t->GetText().size(), 5000u);  // the text itself is kept
  // Only 999 characters are measured and drawn; the next check finds the last of them, number 998,
  // in white at column 998 * 6 + 2 = 5990.
  EXPECT_EQ(t->PictureWidth(), 999 * 6);
  const auto px = t->GetPicture().SharedSurface()->CopyPixels();
  EXPECT_EQ(px[5 * t->PictureWidth() + 998 * 6 + 2], 1);

  // Wrapped, one word of 5,000 characters loses what doesn't fit.
  t->SetText((line + " y").c_str(), 0x00FF00, 640, 0, 0);
  EXPECT_EQ(t->GetLineCount(), 2);
  // 106 characters take 636 pixels, and one more would reach 642, past the limit of 640. The blank
  // is added after the cut, so the picture is 642 wide, more than the wrap width.
  EXPECT_EQ(t->PictureWidth(), 106 * 6 + 6);  // the widest line with its blank
}

TEST_F(TextObjectTest, DrawsKeyedIntoTheClipOnly) {
  std::unique_ptr<TextObject> t(FontManager::GetInstance().CreateTextObject(nullptr));
  t->SetText("ab", 0xFFFFFF, 0, 0, 0);
  BackSurface.Use()->ColorFill(nullptr, 7);

  // The text is 12 rows high, so drawn at row 50 it ends well before row 100, where the clip
  // begins.
  const platform::Rect above{0, 100, 640, 480};
  DrawOptions options;
  options.clip = &above;
  t->Draw(10, 50, &options);  // wholly above the clip
  t->Draw(700, 10, nullptr);  // right of the screen
  const auto untouched = Back();
  EXPECT_EQ(std::count(untouched.begin(), untouched.end(), 7), 640 * 480);

  const platform::Rect clip{13, 0, 640, 480};
  options.clip = &clip;
  t->Draw(10, 20, &options);
  const auto back = Back();
  // Row 25 is 20 + 5, through the letter boxes; the string covers columns 8 to 23 and so shows
  // ground on both sides of the text.
  std::string row;
  for (int x = 8; x < 24; ++x) row += Letter(back[25 * 640 + x]);
  // Box of 'a' at 10..14, cut at 13; 'b' at 16..20; colour 0 stays transparent.
  EXPECT_EQ(row, "77777WW7WWWWW777");
  EXPECT_EQ(Letter(back[22 * 640 + 16]), '7');  // above the box rows: background, keyed

  // Opaque pictures bring their background along.
  t->SetText("ab", 0x00FF00, 0, 0, 1);
  BackSurface.Use()->ColorFill(nullptr, 7);
  t->Draw(100, 100, nullptr);
  const auto opaque = Back();
  EXPECT_EQ(opaque[101 * 640 + 100], 0);
  EXPECT_EQ(opaque[105 * 640 + 102], 3);
  // Two cells of 6 x 12 replace a full 12 x 12 square of the ground, background pixels included.
  EXPECT_EQ(std::count(opaque.begin(), opaque.end(), 7), 640 * 480 - 12 * 12);
}

TEST_F(TextObjectTest, BlankOrEmptyTextsDrawNothing) {
  std::unique_ptr<TextObject> t(FontManager::GetInstance().CreateTextObject(nullptr));
  t->SetText("visible", 0xFFFFFF, 0, 0, 0);
  t->SetText("   ", 0xFFFFFF, 0, 0, 0);
  // The one rendering is that of "visible". The blank text adds none, and the draws that follow
  // must not bring the older picture back.
  EXPECT_EQ(t->RenderCount(), 1);
  t->Draw(0, 0, nullptr);
  t->SetText("", 0xFFFFFF, 0, 0, 0);
  t->Draw(0, 0, nullptr);
  const auto back = Back();
  EXPECT_EQ(std::count(back.begin(), back.end(), 0), 640 * 480);
}

TEST_F(TextObjectTest, TheQuitRoutineClearsTheFontsWhileAThreadStillMeasures) {
  TheThreadControl.ResetForTest();
  TheThreadControl.SetExitMessageBox([](const std::string&, const char*) {});
  // SetUp called Init before the reset above, so it is called again for Quit to find its step.
  FontManager::GetInstance().Init();  // registers the quit step
  std::unique_ptr<TextObject> t(FontManager::GetInstance().CreateTextObject("abc"));
  std::atomic<bool> stop{false};
  std::atomic<int> rounds{0};
  // The thread uses t, stop and rounds by reference, so it must be joined before the test returns.
  std::thread drawer([&] {
    while (!stop) {
      t->TextWidth();
      t->FontHeight();
      t->Draw(0, 0, nullptr);
      ++rounds;
    }
  });
  while (rounds < 20) std::this_thread::yield();
  // By now twenty full rounds have run, so the fonts are cleared under a thread that is really
  // measuring and drawing.
  TheThreadControl.Quit();
  // Twenty more rounds show that measuring and drawing go on after the clearing, without a crash
  // or a deadlock.
  const int at = rounds;
  while (rounds < at + 20) std::this_thread::yield();
  stop = true;
  drawer.join();
  EXPECT_FALSE(FontManager::GetInstance().GetSlot(1)->IsCreated());
  EXPECT_EQ(FontManager::GetInstance().FaceCount(), 0);
  EXPECT_EQ(t->FontHeight(), 16);  // what is left: the stock font
  // Thread control is global, so its state and the replaced message box are reset for the tests
  // that follow.
  TheThreadControl.ResetForTest();
  TheThreadControl.SetExitMessageBox({});
}

}  // namespace
