// The mouse thread on the real SDL mouse and the display on the real SDL
// screen, on a private X server without a window manager: the game in a
// window, and in full screen. The pointer is moved and clicked from outside,
// as the user (or a tablet, or a remote desktop) moves it; the cursor's place
// is read back from the game's mouse state, and what the game draws from
// what the X server shows.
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
#include "input/MouseButtons.h"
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

// The real mouse and screen on a private X server, the window as the test
// asks for it (a window, or full screen).
class RealMouse : public ::testing::Test {
 protected:
  // False when there is no X server for the test.
  virtual bool UseDisplay() = 0;
  virtual bool Windowed() const = 0;

  void SetUp() override {
    if (!UseDisplay())
      GTEST_SKIP() << "no Xvfb to start an X server of the test's own on (the test moves the "
                      "pointer, so it leaves a desktop's alone)";
    env_.Set("MRV_HEADLESS", "0");
    TheThreadControl.ResetForTest();
    TheKeyboardDevice.ResetForTest();
    display_ = std::make_unique<testing_support::DisplayFixture>(Windowed());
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

  testing_support::ScopedEnv env_;
  testing_support::PrivateXServer server_;
  std::unique_ptr<testing_support::DisplayFixture> display_;
  CursorImages::Sprites sprites_;
  MouseThread mouse_;
  bool set_up_ = false;
  std::unique_ptr<XWindowReader> reader_;  // on the test's X server, once it runs
  uint64_t window_ = 0;
};

class MouseInAWindow : public RealMouse {
 protected:
  bool UseDisplay() override {
    return testing_support::UseXDisplay(env_, server_, kWindowSize,
                                        testing_support::XDisplayChoice::PrivateOnly);
  }
  bool Windowed() const override { return true; }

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

namespace {

// Full screen on a bare X server's 1280 x 1024 screen, with no window manager
// to carry the full screen out: the picture doubled to 1280 x 960, with bars
// of 32 rows above and below it.
constexpr const char* kScreen = "1280x1024x24";
constexpr int kScreenWidth = 1280, kScreenHeight = 1024;
constexpr int kFullScale = 2, kFullBar = 32;

class MouseInFullScreen : public RealMouse {
 protected:
  bool UseDisplay() override {
    return testing_support::UsePrivateXScreenFullScreen(env_, server_, kScreen);
  }
  bool Windowed() const override { return false; }

  // Where the screen shows the middle of a pixel of the picture, and the
  // pixel of the picture a place of the screen shows.
  static int ScreenX(int x) { return x * kFullScale + kFullScale / 2; }
  static int ScreenY(int y) { return kFullBar + y * kFullScale + kFullScale / 2; }
  static int PictureOfScreenX(int x) { return std::clamp(x / kFullScale, 0, MouseDevice::kMaxX); }
  static int PictureOfScreenY(int y) {
    return std::clamp((y - kFullBar) / kFullScale, 0, MouseDevice::kMaxY);
  }

  bool CoversTheScreen() {
    return Eventually([&] {
      int x = -1, y = -1, width = 0, height = 0;
      return reader_->Geometry(window_, x, y, width, height) && x == 0 && y == 0 &&
             width == kScreenWidth && height == kScreenHeight;
    });
  }
};

// A square of a colour of its own in each corner of the picture and a
// button, and where each shows on the screen.
struct Mark {
  const char* name;
  Rect rect;  // in the picture
  uint8_t colour;
  uint32_t rgb;
};
constexpr Mark kMarks[] = {
    {"top left", {0, 0, 32, 32}, 1, 0xFF0000},
    {"top right", {608, 0, 640, 32}, 2, 0x00FF00},
    {"bottom left", {0, 448, 32, 480}, 3, 0x0000FF},
    {"bottom right", {608, 448, 640, 480}, 4, 0xFFFF00},
    {"the button", {400, 300, 480, 330}, 5, 0x00FFFF},
};
constexpr const Mark& kButton = kMarks[4];

TEST_F(MouseInFullScreen, TheWholePictureShowsAndAClickOnADrawnButtonLandsOnIt) {
  for (const Mark& m : kMarks) {
    const PaletteEntry e{uint8_t(m.rgb >> 16), uint8_t(m.rgb >> 8), uint8_t(m.rgb), PC_NOCOLLAPSE};
    ASSERT_EQ(display_->Display().DisplayPalette()->SetEntries(m.colour, 1, &e), DD_OK);
  }
  BackSurface->ColorFill(nullptr, 0);
  for (const Mark& m : kMarks) BackSurface->ColorFill(&m.rect, m.colour);
  PrimarySurface.Get()->Flip();

  ASSERT_TRUE(CoversTheScreen()) << "the window does not cover the screen";
  // Each mark whole where the picture, scaled, puts it: its corners' pixels.
  for (const Mark& m : kMarks) {
    SCOPED_TRACE(m.name);
    const int xs[] = {m.rect.left, m.rect.right - 1};
    const int ys[] = {m.rect.top, m.rect.bottom - 1};
    EXPECT_TRUE(Eventually([&] {
      for (int x : xs)
        for (int y : ys) {
          uint32_t rgb = 0;
          if (!reader_->PixelAt(window_, ScreenX(x), ScreenY(y), rgb) || rgb != m.rgb) return false;
        }
      return true;
    }));
  }

  // The pointer moved onto the button as the screen shows it, and clicked.
  const int atX = ScreenX((kButton.rect.left + kButton.rect.right) / 2);
  const int atY = ScreenY((kButton.rect.top + kButton.rect.bottom) / 2);
  reader_->MovePointer(window_, atX, atY);
  ASSERT_TRUE(CursorReaches(PictureOfScreenX(atX), PictureOfScreenY(atY)))
      << "the cursor at " << MousePosition.x.load() << ", " << MousePosition.y.load();
  reader_->ClickLeft(window_);
  MouseButtonState seen = MouseButtonState::None;
  ASSERT_TRUE(Eventually([&] {
    mouse_.Round();
    int32_t x = 0, y = 0;
    MouseButtonState states[MouseButtons::kButtons];
    MouseDevice::GetButtonStates(x, y, states);
    if (states[0] != MouseButtonState::None) seen = states[0];
    return seen == MouseButtonState::Click || seen == MouseButtonState::DragEnded;
  })) << "no click recognised";
  int32_t downX = -1, downY = -1;
  MouseDevice::GetButtonDownPosition(downX, downY, 0);
  EXPECT_TRUE(downX >= kButton.rect.left && downX < kButton.rect.right &&
              downY >= kButton.rect.top && downY < kButton.rect.bottom)
      << "pressed at " << downX << ", " << downY;
}

// A pointer placed where it goes (a tablet, a remote desktop, a program
// moving it) moves the cursor there, in full screen as in a window.
TEST_F(MouseInFullScreen, AnAbsolutePointerMoveMovesTheCursor) {
  ASSERT_TRUE(CoversTheScreen());
  EXPECT_EQ(MouseInputDevice.load()->AxisMode(), InputAxisMode::Absolute);
  const struct {
    int x, y;  // on the screen
  } across[] = {{640, 512},  {10, 40}, {1270, 1000}, {200, 900},
                {1100, 100}, {640, 5}, {640, 1020},  {640, 512}};
  for (const auto& to : across) {
    SCOPED_TRACE(testing::Message() << "pointer moved to " << to.x << ", " << to.y);
    reader_->MovePointer(window_, to.x, to.y);
    EXPECT_TRUE(CursorReaches(PictureOfScreenX(to.x), PictureOfScreenY(to.y)))
        << "the cursor at " << MousePosition.x.load() << ", " << MousePosition.y.load();
  }
}

}  // namespace
