// The mouse thread on the real SDL mouse, the game in a window of a private
// X server: the pointer moved over the window from outside, as the user
// moves it, the cursor's place read back from the game's mouse state, and
// the cursor the game draws there read back from what the X server shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/ThreadControl.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/Sprite.h"
#include "input/Cursor.h"
#include "input/CursorImages.h"
#include "input/InputDevice.h"
#include "input/MouseDevice.h"
#include "input/MouseThread.h"
#include "platform/video/VideoPalette.h"
#include "platform/video/sdl/SdlVideoThread.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/support/Eventually.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/XDisplay.h"
#include "tests/support/x11/XWindowReader.h"

namespace {

using namespace platform;
using testing_support::Eventually;

// The window: wider than 4:3, so the picture is scaled by 600 / 480 with
// bars of 100 pixels at its sides.
constexpr const char* kWindowSize = "1000x600";
constexpr double kScale = 600.0 / 480.0;
constexpr int kBar = 100;
constexpr uint8_t kCursorColour = 100;
constexpr uint32_t kCursorRgb = 0xFF00FF;
constexpr int kTolerance = 2;

// A place in the game's picture of a place in the window, kept on the picture.
int PictureX(int windowX) {
  return std::clamp(static_cast<int>((windowX - kBar) / kScale), 0, MouseDevice::kMaxX);
}
int PictureY(int windowY) {
  return std::clamp(static_cast<int>(windowY / kScale), 0, MouseDevice::kMaxY);
}

class MouseInAWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::UseXDisplay(env_, server_, kWindowSize,
                                      testing_support::XDisplayChoice::PrivateOnly))
      GTEST_SKIP() << "no Xvfb to start an X server of the test's own on (the test moves the "
                      "pointer, so it leaves a desktop's alone)";
    env_.Set("MRV_HEADLESS", "0");
    TheThreadControl.ResetForTest();
    TheKeyboardDevice.ResetForTest();
    display_ = std::make_unique<testing_support::DisplayFixture>();
    ASSERT_EQ(display_->Result(), DD_OK);
    // Black, and the cursor's colour.
    const PaletteEntry black{0, 0, 0, PC_NOCOLLAPSE};
    const PaletteEntry magenta{255, 0, 255, PC_NOCOLLAPSE};
    std::array<PaletteEntry, kPaletteSize> entries;
    entries.fill(black);
    entries[kCursorColour] = magenta;
    ASSERT_EQ(display_->Display().DisplayPalette()->SetEntries(0, kPaletteSize, entries.data()),
              DD_OK);
    // Every cursor image all of the cursor's colour.
    for (Sprite& sprite : sprites_) {
      ASSERT_TRUE(sprite.Create(Cursor::kWidth, Cursor::kHeight, 1, 0, 0, 0, 0, 0));
      int32_t pitch = 0;
      uint8_t* px = sprite.Lock(&pitch);
      ASSERT_NE(px, nullptr);
      for (int y = 0; y < Cursor::kHeight; ++y)
        std::fill(px + y * pitch, px + y * pitch + Cursor::kWidth, kCursorColour);
      sprite.Unlock(px);
    }
    Cursor::GetInstance().SetImages(sprites_);
    Cursor::GetInstance().SetClassGrid({});

    TheThreadControl.SetStarted(true);  // the window is the active one
    ASSERT_TRUE(mouse_.SetUp());
    set_up_ = true;
    const std::shared_ptr<SdlVideoThread> video = SdlVideoThread::IfRunning();
    ASSERT_NE(video, nullptr);
    video->Run([&] { window_ = XWindowReader::WindowOf(video->Window()); });
    ASSERT_NE(window_, 0u);
    reader_ = std::make_unique<XWindowReader>();
    ASSERT_TRUE(reader_->Open());
    ASSERT_TRUE(Eventually([&] { return reader_->Viewable(window_); }));
  }
  void TearDown() override {
    if (set_up_) mouse_.TearDown();
    Cursor::GetInstance().FreeImages();
    for (Sprite& sprite : sprites_) sprite.Release();
    display_.reset();
    TheKeyboardDevice.ResetForTest();
    TheThreadControl.ResetForTest();
  }

  // Mouse rounds, as the thread runs them, until the cursor stands within
  // the tolerance of (x, y) of the picture; false when it never does.
  bool CursorReaches(int x, int y) {
    return Eventually([&] {
      mouse_.Round();
      return std::abs(MousePosition.x.load() - x) <= kTolerance &&
             std::abs(MousePosition.y.load() - y) <= kTolerance;
    });
  }

  // Draws the cursor at MousePosition, as every frame ends, and shows the
  // frame; false when the window never shows it. `left`, `top`: where the
  // X server shows the cursor's top-left corner, in the picture's pixels.
  bool ShownCursor(int& left, int& top) {
    BackSurface->ColorFill(nullptr, 0);
    Cursor::GetInstance().Draw(MousePosition.x.load(), MousePosition.y.load());
    PrimarySurface.Get()->Flip();
    return Eventually([&] {
      std::vector<uint32_t> rgb;
      int width = 0, height = 0;
      if (!reader_->Picture(window_, rgb, width, height)) return false;
      int minX = width, minY = height;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          if (rgb[size_t(y) * size_t(width) + size_t(x)] == kCursorRgb) {
            minX = std::min(minX, x);
            minY = std::min(minY, y);
          }
      if (minX == width) return false;
      left = PictureX(minX);
      top = PictureY(minY);
      return std::abs(left - MousePosition.x.load()) <= kTolerance &&
             std::abs(top - MousePosition.y.load()) <= kTolerance;
    });
  }

  testing_support::ScopedEnv env_;
  testing_support::PrivateXServer server_;
  std::unique_ptr<testing_support::DisplayFixture> display_;
  CursorImages::Sprites sprites_;
  MouseThread mouse_;
  bool set_up_ = false;
  std::unique_ptr<XWindowReader> reader_;  // on the test's X server, once it runs
  uint64_t window_ = 0;
};

TEST_F(MouseInAWindow, TheDrawnCursorStandsWhereThePointerIs) {
  EXPECT_EQ(MouseInputDevice.load()->AxisMode(), InputAxisMode::Absolute);
  // Across the window: the middle, the corners, the places the cursor once
  // fell behind at, and the bars beside the picture (the cursor at its edge).
  const struct {
    int x, y;
  } across[] = {{500, 300}, {240, 340}, {101, 1},  {898, 598}, {130, 580},
                {880, 20},  {420, 150}, {40, 300}, {960, 450}, {500, 300}};
  for (const auto& to : across) {
    SCOPED_TRACE(testing::Message() << "pointer moved to " << to.x << ", " << to.y);
    reader_->MovePointer(window_, to.x, to.y);
    int windowX = 0, windowY = 0;
    ASSERT_TRUE(reader_->PointerIn(window_, windowX, windowY));
    const int x = PictureX(windowX), y = PictureY(windowY);
    EXPECT_TRUE(CursorReaches(x, y))
        << "the pointer at " << x << ", " << y << " of the picture, the cursor at "
        << MousePosition.x.load() << ", " << MousePosition.y.load();
    int left = -1, top = -1;
    EXPECT_TRUE(ShownCursor(left, top)) << "drawn at " << left << ", " << top;
  }
  // Out of the window to its right: the cursor stays in the picture, at the
  // edge the pointer left it by, and comes back with the pointer.
  reader_->MovePointer(window_, 898, 300);
  ASSERT_TRUE(CursorReaches(MouseDevice::kMaxX, PictureY(300)));
  reader_->MovePointer(window_, 1200, 300);
  for (int round = 0; round < 10; ++round) mouse_.Round();
  EXPECT_GE(MousePosition.x.load(), MouseDevice::kMaxX - kTolerance);
  EXPECT_NEAR(MousePosition.y.load(), PictureY(300), kTolerance);
  reader_->MovePointer(window_, 300, 200);
  EXPECT_TRUE(CursorReaches(PictureX(300), PictureY(200)));
}

}  // namespace
