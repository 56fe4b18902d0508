// The demo's help pages as the game shows them: F1 opens them over the demo
// town, a click on the page's buttons pages on, back and closes them, and
// each page is the frame the player sees, the cursor on its button.
#include <gtest/gtest.h>

#include <string>

#include "client/loop/DrawingThread.h"
#include "client/loop/GameKeys.h"
#include "client/loop/GameMouse.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/HelpScreen.h"
#include "graphics/Sprite.h"
#include "input/Cursor.h"
#include "input/CursorImages.h"
#include "input/MouseButtons.h"
#include "input/MouseDevice.h"
#include "platform/video/PngImage.h"
#include "platform/video/VideoPalette.h"
#include "platform/window/WindowMessages.h"
#include "tests/client/DemoTownFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TreePaths.h"
#include "tests/support/demo/DemoFiles.h"
#include "tools/DemoArt.h"

namespace {

// The middle of a button of the pages.
BoxPoint Middle(const HelpScreen::Button& b) {
  return {(b.left + b.right) / 2, (b.top + b.bottom) / 2};
}

class HelpPagesGoldenTest : public testing_support::DemoTownFixture {
 protected:
  HelpPagesGoldenTest() {
    EXPECT_TRUE(testing_support::WriteDemoPictures());
    CursorImages::LoadSprites(cursors_);
    Cursor::GetInstance().SetImages(cursors_);
    Cursor::GetInstance().SetClassGrid(nullptr);
    testing_support::ResetMouseForTest();
  }
  ~HelpPagesGoldenTest() override {
    Cursor::GetInstance().FreeImages();
    for (Sprite& sprite : cursors_) sprite.Release();
    testing_support::ResetMouseForTest();
  }

  // The mouse at the point, its left button clicked there, and the game
  // view's mouse pass that takes the click.
  void ClickAt(BoxPoint at) {
    clock_.Advance(MouseButtons::kClickMs + 1);  // a click of its own
    MouseDevice::SetPosition(at.x, at.y);
    const uint8_t down[MouseButtons::kButtons] = {1, 0, 0, 0};
    const uint8_t up[MouseButtons::kButtons] = {0, 0, 0, 0};
    const uint32_t now = platform::NowMs();
    TheMouseButtons.Recognise(up, at.x, at.y, now);  // seen up before it goes down
    TheMouseButtons.Recognise(down, at.x, at.y, now);
    TheMouseButtons.Recognise(up, at.x, at.y, now);
    HandleGameMouse();
  }
  // One frame of the drawing thread, in the display's palette.
  platform::PngImage Frame() {
    drawing_.DrawFrame();
    platform::PngImage image;
    image.width = 640;
    image.height = 480;
    image.pixels = BackSurface.Get()->CopyPixels();
    TheDisplay->DisplayPalette()->GetEntries(0, platform::kPaletteSize, image.palette.data());
    return image;
  }
  static std::string Golden(int page) {
    return (testing_support::SourceFolderOf(__FILE__) / "golden" /
            ("help_page_" + std::to_string(page) + ".png"))
        .string();
  }

  CursorImages::Sprites cursors_;
  DrawingThread drawing_{town_};
};

TEST_F(HelpPagesGoldenTest, F1OpensThePagesAndTheirButtonsPageThroughAndCloseThem) {
  const BoxPoint next = Middle(HelpScreen::kNextButton);
  MouseDevice::SetPosition(next.x, next.y);
  OnGameKeyDown(platform::vk::kF1);
  ASSERT_TRUE(TheHelpScreen.IsShown());
  for (uint32_t page = HelpScreen::kFirstPage; page <= HelpScreen::kLastPage; ++page) {
    SCOPED_TRACE(testing::Message() << "page " << page);
    ASSERT_EQ(TheHelpScreen.Page(), page);
    EXPECT_TRUE(testing_support::MatchesGolden(Golden(int(page)), Frame()));
    ClickAt(next);
  }
  // The last page's "Next" does nothing; "Back" goes back a page, the page
  // as it was but for the cursor; "Close" ends the help.
  EXPECT_EQ(TheHelpScreen.Page(), HelpScreen::kLastPage);
  ClickAt(Middle(HelpScreen::kPreviousButton));
  EXPECT_EQ(TheHelpScreen.Page(), HelpScreen::kLastPage - 1);
  const platform::PngImage back = Frame();
  const std::vector<uint8_t> page = tools::DemoHelpPixels(int(HelpScreen::kLastPage - 1));
  const BoxPoint at = Middle(HelpScreen::kPreviousButton);
  size_t differ = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool cursor =
          x >= at.x && x < at.x + Cursor::kWidth && y >= at.y && y < at.y + Cursor::kHeight;
      const size_t i = size_t(y) * 640 + size_t(x);
      if (!cursor) differ += back.pixels[i] != page[i];
    }
  EXPECT_EQ(differ, 0u);
  ClickAt(Middle(HelpScreen::kCloseButton));
  EXPECT_FALSE(TheHelpScreen.IsShown());
}

}  // namespace
