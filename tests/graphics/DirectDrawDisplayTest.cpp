/*
 * These tests run the display through creation, failure, release, quitting and regaining the
 * focus, and check what is left in the surfaces, the palette and the trace. The fixture loads the
 * texts and makes its own display the global one. Create then fills the globals PrimarySurface and
 * BackSurface, through which the tests draw and flip, and the device's presenter tells what was
 * shown. Failures are injected by naming the video call that is to fail. The quit routine's state
 * is shared by the whole process, so it is reset before and after each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "core/LanguageText.h"
#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "graphics/DirectDrawDisplay.h"
#include "platform/video/VideoPalette.h"
#include "platform/video/VideoPresenter.h"
#include "platform/video/VideoSurface.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/VideoFaults.h"

namespace {

using namespace platform;

// Compared as a whole, so a step that is missing, repeated or out of order fails the test.
constexpr const char* kFullScreenTrace =
    "* DRW = 1-1\r\n* DRW = 1-2\r\n* DRW = 1-3\r\n* DRW = 1-4\r\n* DRW = 1-5\r\n"
    "* DRW = 1-6\r\n* DRW = 1-7\r\n* DRW = 1-8\r\n* DRW = 1-9\r\n* DRW = 1-10\r\n"
    "* DRW = 1-11\r\n";
// The windowed path has no steps 5, 7 and 8, and its steps 6, 10 and 11 carry a "b".
constexpr const char* kWindowedTrace =
    "* DRW = 1-1\r\n* DRW = 1-2\r\n* DRW = 1-3\r\n* DRW = 1-4\r\n* DRW = 1-6b\r\n"
    "* DRW = 1-9\r\n* DRW = 1-10b\r\n* DRW = 1-11b\r\n";

// The game's display on the headless backend, with texts whose number 154 is
// known and a quit routine that can run once per test.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string texts;
    // Text n stands on line n, so an exit message of "Text 154" proves that number 154 was looked
    // up and not a neighbour.
    for (int n = 1; n <= 160; ++n) texts += "Text " + std::to_string(n) + "\r\n";
    TheLanguageText.ReadAll(texts);
    TheThreadControl.ResetForTest();
    // An empty handler takes the place of the message box, so a test that ends the game does not
    // wait for somebody to answer it.
    TheThreadControl.SetExitMessageBox([](const std::string&, const char*) {});
    TheDisplay = &display_;
  }
  void TearDown() override {
    // The display is released while the global still points to it. The global is cleared before
    // display_ is destroyed, so it does not dangle between tests.
    display_.Release();
    TheDisplay = nullptr;
    TheThreadControl.ResetForTest();
    TheThreadControl.SetExitMessageBox({});
    TheLanguageText.Free();
  }
  // Compares colour indexes, not colours: index 0 is black in the initial palette. The first other
  // value ends the search.
  static bool Black(const SurfacePtr& s) {
    for (uint8_t v : s->CopyPixels())
      if (v != 0) return false;
    return true;
  }

  // Declared before display_ and so destroyed after it, because members go in reverse order.
  ScopedVideoFaults faults_;
  DirectDrawDisplay display_;
};

TEST_F(DisplayTest, FullScreenCreateMakesABlackFlipChainWithTheInitialPalette) {
  TraceCapture trace;
  // The window handle is just a recognisable number here; the device must hand back the same value
  // below.
  ASSERT_EQ(display_.Create(reinterpret_cast<void*>(0x1234)), DD_OK);
  EXPECT_EQ(trace.Text(), kFullScreenTrace);
  EXPECT_TRUE(display_.IsCreated());
  ASSERT_TRUE(display_.Primary());
  ASSERT_TRUE(display_.Back());
  // Full screen has two separate buffers, unlike windowed mode, where both globals name one
  // surface.
  EXPECT_NE(display_.Primary(), display_.Back());
  EXPECT_TRUE(PrimarySurface == display_.Primary());
  EXPECT_TRUE(BackSurface == display_.Back());
  EXPECT_TRUE(Black(display_.Primary()));
  EXPECT_TRUE(Black(display_.Back()));
  EXPECT_EQ(display_.Primary()->Width(), 640u);
  EXPECT_EQ(display_.Primary()->Height(), 480u);
  // The desktop's mode as it was before.
  EXPECT_EQ(display_.DesktopWidth(), 1024u);
  EXPECT_EQ(display_.DesktopHeight(), 768u);
  EXPECT_EQ(display_.DesktopBits(), 32u);
  // The display palette, attached to both buffers and shown.
  const auto entries = display_.DisplayPalette()->Entries();
  // Entries 0 to 254 start black and only entry 255 is white, so a cleared surface shows black
  // while index 255 is already visible.
  for (uint32_t i = 0; i < 255; ++i) ASSERT_EQ(entries[i], (PaletteEntry{0, 0, 0, PC_NOCOLLAPSE}));
  EXPECT_EQ(entries[255], (PaletteEntry{255, 255, 255, PC_NOCOLLAPSE}));
  EXPECT_EQ(display_.Primary()->Palette(), display_.DisplayPalette());
  EXPECT_EQ(display_.Back()->Palette(), display_.DisplayPalette());
  EXPECT_EQ(display_.Device()->Presenter().CurrentPalette()[255], entries[255]);
  EXPECT_EQ(display_.Device()->CooperativeLevel(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
  EXPECT_EQ(display_.Device()->Window(), 0x1234u);
  EXPECT_EQ(QuitFlag.load(), 0);
}

TEST_F(DisplayTest, WindowedBackSurfaceAndPrimarySurfaceAreOneSurface) {
  display_.SetWindowed(true);
  TraceCapture trace;
  ASSERT_EQ(display_.Create(nullptr), DD_OK);
  EXPECT_EQ(trace.Text(), kWindowedTrace);
  // Back() stays null because no second buffer is made, yet the BackSurface global is still set,
  // so drawing code need not know the mode.
  EXPECT_EQ(display_.Back(), nullptr);
  ASSERT_TRUE(PrimarySurface);
  EXPECT_TRUE(BackSurface == PrimarySurface);
  EXPECT_TRUE(PrimarySurface == display_.Primary());
  EXPECT_TRUE(Black(display_.Primary()));
  EXPECT_EQ(display_.Primary()->Palette(), display_.DisplayPalette());
  EXPECT_EQ(display_.Device()->CooperativeLevel(), DDSCL_NORMAL);
  // Drawn into and flipped, it is shown as it is.
  ASSERT_EQ(BackSurface->ColorFill(nullptr, 255), DD_OK);
  // With a single surface there is nothing to swap; Flip still has to hand the picture to the
  // presenter, which the next check reads back.
  ASSERT_EQ(PrimarySurface->Flip(), DD_OK);
  EXPECT_EQ(display_.Device()->Presenter().LastFrame()->pixels[0], 255);
}

TEST_F(DisplayTest, CheckDDWithZeroTracesNothing) {
  TraceCapture trace;
  EXPECT_TRUE(CheckDD(DD_OK, "Set Palette"));
  EXPECT_EQ(trace.Text(), "");
  EXPECT_EQ(QuitFlag.load(), 0);
  EXPECT_FALSE(TheThreadControl.HasExitMessage());
}

TEST_F(DisplayTest, CheckDDOfAFailureTracesItsNumberStoresText154AndQuits) {
  struct Case {
    VideoResult result;
    int number;
  };
  // The first two values are not among the known results and give the number 100. The others each
  // have their own number, for example DDERR_GENERIC gives 17.
  const Case cases[] = {
      {static_cast<VideoResult>(0x12345678), 100},
      {static_cast<VideoResult>(0x80000000u), 100},
      {DDERR_ALREADYINITIALIZED, 1},
      {DDERR_CANNOTATTACHSURFACE, 3},
      {DDERR_GENERIC, 17},
      {DDERR_INVALIDPARAMS, 28},
      {DDERR_NOTINITIALIZED, 67},
      {DDERR_OUTOFMEMORY, 75},
      {DDERR_UNSUPPORTED, 92},
      {DDERR_SURFACELOST, 87},
  };
  for (const Case& c : cases) {
    // Each case runs the quit routine, so its state has to be reset before the next one or the
    // later cases would see the results of the first.
    TheThreadControl.ResetForTest();
    std::string texts;
    for (int n = 1; n <= 160; ++n) texts += "Text " + std::to_string(n) + "\r\n";
    TheLanguageText.ReadAll(texts);  // the quit routine frees them
    TraceCapture trace;
    EXPECT_FALSE(CheckDD(c.result, "Load Sprite"));
    // Only the first line is compared, since quitting may trace more. If "]\r\n" is missing, find
    // gives npos, npos + 3 wraps to 2, and the two characters left cannot match.
    EXPECT_EQ(trace.Text().substr(0, trace.Text().find("]\r\n") + 3),
              "Error Number " + std::to_string(c.number) + " In Method [Load Sprite]\r\n");
    EXPECT_EQ(TheThreadControl.ExitMessage(), "Text 154");
    EXPECT_EQ(TheThreadControl.ExitKind(), 1);
    EXPECT_EQ(QuitFlag.load(), 1);
  }
  // Success has no number of its own and gets 100, like an unknown result.
  EXPECT_EQ(DirectDrawErrorNumber(DD_OK), 100);
}

TEST_F(DisplayTest, ADisplayObjectThatCantBeMadeEndsTheGame) {
  faults_.FailNext(VideoCall::CreateDevice, DDERR_GENERIC);
  TraceCapture trace;
  EXPECT_EQ(display_.Create(nullptr), DDERR_GENERIC);
  // Searching backwards from position 0 can only match at the very start, so this is a "begins
  // with" test that allows further lines after the error.
  EXPECT_EQ(trace.Text().rfind(
                "* DRW = 1-1\r\n* DRW = 1-2\r\nError Number 17 In Method [DirectDraw Init]\r\n", 0),
            0u)
      << trace.Text();
  EXPECT_EQ(trace.Text().find("* DRW = 1-3"), std::string::npos);
  EXPECT_EQ(TheThreadControl.ExitMessage(), "Text 154");
  EXPECT_EQ(QuitFlag.load(), 1);
  EXPECT_FALSE(display_.IsCreated());
  EXPECT_FALSE(PrimarySurface);
}

TEST_F(DisplayTest, ALaterFailureIsReturnedWithoutEndingTheGame) {
  struct Case {
    VideoCall call;
    uint32_t skip;
    VideoResult result;
    const char* lastTrace;
  };
  // The skip count is the number of matching calls let through before the failing one.
  // SetDisplayMode with 0 stops Create at trace 1-4 and with 1 at trace 1-5, because the mode is
  // set twice.
  const Case cases[] = {
      {VideoCall::SetCooperativeLevel, 0, DDERR_INVALIDPARAMS, "* DRW = 1-3\r\n"},
      {VideoCall::SetDisplayMode, 0, DDERR_INVALIDMODE, "* DRW = 1-4\r\n"},
      {VideoCall::SetDisplayMode, 1, DDERR_INVALIDMODE, "* DRW = 1-5\r\n"},
      {VideoCall::CreateSurface, 0, DDERR_OUTOFMEMORY, "* DRW = 1-6\r\n"},
      {VideoCall::GetAttachedSurface, 0, DDERR_NOTFOUND, "* DRW = 1-7\r\n"},
      {VideoCall::CreatePalette, 0, DDERR_OUTOFMEMORY, "* DRW = 1-8\r\n"},
      {VideoCall::SetPalette, 1, DDERR_GENERIC, "* DRW = 1-9\r\n"},
      {VideoCall::Blt, 0, DDERR_SURFACELOST, "* DRW = 1-10\r\n"},
  };
  for (const Case& c : cases) {
    // Every case gets a new display, so nothing half made by one failure is carried into the next.
    // The fixture's display_ is not created here.
    DirectDrawDisplay display;
    // Faults are kept outside the display object, so one left over from the previous case has to
    // be dropped before the next is set.
    VideoFaults::Clear();
    VideoFaults::FailNext(c.call, c.result, c.skip);
    TraceCapture trace;
    EXPECT_EQ(display.Create(nullptr), c.result) << c.lastTrace;
    const std::string text = trace.Text();
    // Compares the end of the trace, which shows how far Create came. A trace shorter than the
    // expected line would make substr throw, and the test would fail.
    EXPECT_EQ(text.substr(text.size() - std::string(c.lastTrace).size()), c.lastTrace) << text;
    EXPECT_FALSE(display.IsCreated());
    EXPECT_EQ(QuitFlag.load(), 0);
    // Create returns its error with parts possibly already made, so Release has to cope with a
    // display that never counted as created.
    display.Release();
    EXPECT_FALSE(PrimarySurface);
    EXPECT_FALSE(BackSurface);
  }
}

TEST_F(DisplayTest, ReleaseClearsTheBuffersAndRestoresTheDesktop) {
  ASSERT_EQ(display_.Create(nullptr), DD_OK);
  // Kept beyond Release, after which display_ no longer gives out a device, so that the desktop's
  // mode can still be asked for.
  auto device = display_.Device();
  SurfaceDesc mode;
  ASSERT_EQ(device->GetDisplayMode(mode), DD_OK);
  EXPECT_EQ(mode.width, 640u);
  SurfacePtr held = BackSurface.Get();  // a draw still under way
  display_.Release();
  EXPECT_FALSE(PrimarySurface);
  EXPECT_FALSE(BackSurface);
  EXPECT_FALSE(display_.IsCreated());
  EXPECT_EQ(display_.Device(), nullptr);
  ASSERT_EQ(device->GetDisplayMode(mode), DD_OK);
  EXPECT_EQ(mode.width, 1024u);
  // The reference taken before Release keeps the surface alive, so a draw that already holds it
  // can finish.
  EXPECT_EQ(held->ColorFill(nullptr, 3), DD_OK);
  // A late draw through the cleared global does nothing and fails cleanly.
  EXPECT_EQ(BackSurface->ColorFill(nullptr, 3), DDERR_INVALIDOBJECT);
  display_.Release();  // again: nothing left to do
}

TEST_F(DisplayTest, TheQuitRoutineReleasesTheDisplayWhileAThreadDraws) {
  ASSERT_EQ(display_.Create(nullptr), DD_OK);
  std::atomic<bool> stop{false};
  std::atomic<int> frames{0};
  // The thread goes through the globals for every call, so it meets them both set and cleared.
  // Results are ignored because the calls fail once the display is gone.
  std::thread drawer([&] {
    while (!stop) {
      // The cast keeps the low 8 bits, so the colour starts again at 0 after 255 frames.
      BackSurface->ColorFill(nullptr, uint8_t(frames.load()));
      PrimarySurface->Flip();
      ++frames;
    }
  });
  while (frames < 20) std::this_thread::yield();
  // Called from the test's thread after at least 20 frames, so the release happens while drawing
  // is in full swing.
  TheThreadControl.Quit();
  // EXPECT and not ASSERT from here on: an early return would destroy a thread not yet joined,
  // which ends the whole process.
  EXPECT_FALSE(PrimarySurface);
  EXPECT_FALSE(BackSurface);
  // Waiting for 20 more frames proves that the thread goes on running with the globals cleared,
  // instead of hanging or crashing.
  const int at = frames;
  while (frames < at + 20) std::this_thread::yield();
  stop = true;
  drawer.join();
}

TEST_F(DisplayTest, RegainingTheFocusRestoresModeBuffersAndPalette) {
  ASSERT_EQ(display_.Create(nullptr), DD_OK);
  auto device = display_.Device();
  ASSERT_EQ(BackSurface->ColorFill(nullptr, 5), DD_OK);
  device->LoseSurfaces();
  ASSERT_EQ(device->RestoreDisplayMode(), DD_OK);  // what the other program did
  SurfaceDesc d;
  // Surfaces stay lost until they are restored, even though the device itself still works.
  EXPECT_EQ(BackSurface->Lock(d), DDERR_SURFACELOST);
  TraceCapture trace;
  // The order matters to the test: first the mode, then the surfaces, then the palettes that are
  // attached to them.
  RestoreVideoMode();
  EXPECT_TRUE(CheckDD(PrimarySurface->Restore(), "Primary Get Focus"));
  ReapplyPalettes();
  EXPECT_EQ(trace.Text(), "");
  EXPECT_EQ(QuitFlag.load(), 0);
  SurfaceDesc mode;
  ASSERT_EQ(device->GetDisplayMode(mode), DD_OK);
  EXPECT_EQ(mode.width, 640u);
  EXPECT_EQ(mode.bitsPerPixel, 8u);
  // Only the primary surface was restored by name; that the back buffer can be locked again shows
  // it came back with it.
  ASSERT_EQ(BackSurface->Lock(d), DD_OK);
  ASSERT_EQ(BackSurface->Unlock(), DD_OK);
  PaletteEntry red{255, 0, 0, PC_NOCOLLAPSE};
  // Changing an entry after the return and finding it in the presenter proves that the palette is
  // attached again and not just equal by chance.
  ASSERT_EQ(display_.DisplayPalette()->SetEntries(1, 1, &red), DD_OK);
  EXPECT_EQ(device->Presenter().CurrentPalette()[1], red);
}

TEST_F(DisplayTest, AFailedStepOnRegainingTheFocusEndsTheGame) {
  ASSERT_EQ(display_.Create(nullptr), DD_OK);
  // Only the next SetPalette call fails, so the first palette put back already ends the game.
  // Number 87 is the one for DDERR_SURFACELOST.
  faults_.FailNext(VideoCall::SetPalette, DDERR_SURFACELOST);
  TraceCapture trace;
  ReapplyPalettes();
  EXPECT_EQ(trace.Text().rfind("Error Number 87 In Method [Set Palette]\r\n", 0), 0u)
      << trace.Text();
  EXPECT_EQ(QuitFlag.load(), 1);
}

using testing_support::ScopedEnv;

TEST_F(DisplayTest, OnTheSdlDummyDriverAFrameShowsInTheDisplayPalette) {
  ScopedEnv env;
  env.Set("MRV_HEADLESS", "0");
  env.Set("SDL_VIDEODRIVER", "dummy");
  env.Set("MRV_WINDOWED", "1");  // the picture one to one in the window
  env.Set("MRV_WINDOW_SIZE", nullptr);
  ASSERT_EQ(display_.Create(nullptr), DD_OK);
  PaletteEntry colours[3] = {
      {10, 20, 30, PC_NOCOLLAPSE}, {200, 100, 50, PC_NOCOLLAPSE}, {0, 255, 128, PC_NOCOLLAPSE}};
  ASSERT_EQ(display_.DisplayPalette()->SetEntries(1, 3, colours), DD_OK);
  // Three bands of 160 rows fill the 480 rows. Band n is filled with index n + 1, which matches
  // the entries 1 to 3 set above.
  for (int band = 0; band < 3; ++band) {
    Rect r{0, band * 160, 640, band * 160 + 160};
    ASSERT_EQ(BackSurface->ColorFill(&r, uint8_t(band + 1)), DD_OK);
  }
  ASSERT_EQ(PrimarySurface->Flip(), DD_OK);
  std::vector<uint32_t> screen;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(display_.Device()->Presenter().ReadBackScreen(screen, w, h));
  ASSERT_EQ(w, 640u);
  ASSERT_EQ(h, 480u);
  for (int band = 0; band < 3; ++band) {
    const PaletteEntry& e = colours[band];
    // The screen is read back as 0xRRGGBB, so the first colour {10, 20, 30} must appear as
    // 0x0A141E.
    const uint32_t rgb = (uint32_t(e.red) << 16) | (uint32_t(e.green) << 8) | e.blue;
    for (uint32_t x : {0u, 333u, 639u}) {
      // Looks at the middle row of each band, at both edges and inside. For band 1 and x = 333
      // that is row 240, so element 240 * 640 + 333 = 153933.
      EXPECT_EQ(screen[size_t(band * 160 + 80) * 640 + x], rgb) << "band " << band;
    }
  }
}

}  // namespace
