#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/video/VideoDevice.h"
#include "platform/video/VideoPalette.h"
#include "platform/video/VideoPresenter.h"
#include "platform/video/VideoSurface.h"
#include "platform/video/sdl/SdlVideoThread.h"
#include "tests/support/Eventually.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/XDisplay.h"
#include "tests/support/x11/XWindowReader.h"

namespace {

using namespace platform;

using testing_support::PrivateXServer;
using testing_support::ScopedEnv;
using testing_support::UseXDisplay;

std::array<PaletteEntry, 256> StripePalette() {
  std::array<PaletteEntry, 256> p{};
  for (int i = 0; i < 16; ++i) {
    p[i] = {uint8_t(i * 16 + 8), uint8_t(250 - i * 15), uint8_t((i * 37) & 0xFF), PC_NOCOLLAPSE};
  }
  return p;
}

uint32_t Rgb(const PaletteEntry& e) {
  return (uint32_t(e.red) << 16) | (uint32_t(e.green) << 8) | e.blue;
}

// Opens the real display in full screen, shows 16 stripes of 40 pixels in
// palette indices 0..15, and checks what the screen shows, read back from the
// renderer: each stripe in its colour, scaled to the output and kept at 4:3.
void ShowStripesAndReadBack() {
  std::shared_ptr<VideoDevice> device;
  ASSERT_EQ(VideoDevice::CreateReal(device), DD_OK);
  ASSERT_EQ(device->SetCooperativeLevel(1, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(device->SetDisplayMode(640, 480, 8), DD_OK);
  SurfacePtr primary, back;
  ASSERT_EQ(device->CreateSurface(FlipChainDesc(1), primary), DD_OK);
  ASSERT_EQ(primary->GetAttachedSurface(DDSCAPS_BACKBUFFER, back), DD_OK);
  auto entries = StripePalette();
  PalettePtr palette;
  ASSERT_EQ(device->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries.data(), palette), DD_OK);
  ASSERT_EQ(primary->SetPalette(palette), DD_OK);
  ASSERT_EQ(back->SetPalette(palette), DD_OK);
  for (uint8_t i = 0; i < 16; ++i) {
    Rect r{i * 40, 0, i * 40 + 40, 480};
    ASSERT_EQ(back->ColorFill(&r, i), DD_OK);
  }
  ASSERT_EQ(primary->Flip(), DD_OK);

  std::vector<uint32_t> screen;
  uint32_t w = 0, h = 0;
  double scale = 1;
  uint32_t x0 = 0, y0 = 0;
  auto at = [&](double gx, double gy) {
    return screen[size_t(y0 + gy * scale) * w + size_t(x0 + gx * scale)];
  };
  // A window manager or X server may take a moment to give the window its
  // full-screen size; read until the last corner of the picture is there
  // (up to 10 s: a loaded machine draws slowly).
  for (int attempt = 0; attempt < 500; ++attempt) {
    ASSERT_TRUE(device->Presenter().ReadBackScreen(screen, w, h));
    ASSERT_GT(w, 0u);
    ASSERT_GT(h, 0u);
    // The picture's place in the output: as large as fits at 4:3, centred.
    scale = std::min(w / 640.0, h / 480.0);
    const uint32_t pw = uint32_t(640 * scale + 0.5), ph = uint32_t(480 * scale + 0.5);
    x0 = (w - pw) / 2;
    y0 = (h - ph) / 2;
    if (at(5, 5) == Rgb(entries[0]) && at(635, 475) == Rgb(entries[15])) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (int i = 0; i < 16; ++i) {
    for (double gy : {5.0, 240.0, 470.0}) {
      EXPECT_EQ(at(i * 40 + 20, gy), Rgb(entries[i])) << "stripe " << i << " at y " << gy;
    }
  }
  if (x0 >= 2) {
    EXPECT_EQ(screen[size_t(h / 2) * w + 0], 0u) << "bar left of the picture";
    EXPECT_EQ(screen[size_t(h / 2) * w + w - 1], 0u) << "bar right of the picture";
  }
  // The palette alone changes the colours on the screen, without a frame.
  PaletteEntry green{0, 255, 0, PC_NOCOLLAPSE};
  ASSERT_EQ(palette->SetEntries(3, 1, &green), DD_OK);
  ASSERT_TRUE(device->Presenter().ReadBackScreen(screen, w, h));
  EXPECT_EQ(at(3 * 40 + 20, 240), 0x00FF00u);
  EXPECT_EQ(at(4 * 40 + 20, 240), Rgb(entries[4]));
  EXPECT_EQ(device->Presenter().FrameCount(), 1u);
  primary.reset();
  back.reset();
  device.reset();
}

TEST(SdlVideo, DummyDriverShowsAFrameInItsPalette) {
  ScopedEnv env;
  env.Set("SDL_VIDEODRIVER", "dummy");
  env.Set("MRV_WINDOWED", nullptr);
  env.Set("MRV_WINDOW_SIZE", nullptr);
  ShowStripesAndReadBack();
}

TEST(SdlVideo, DummyDriverWindowIsShownOneToOne) {
  ScopedEnv env;
  env.Set("SDL_VIDEODRIVER", "dummy");
  env.Set("MRV_WINDOWED", "1");
  env.Set("MRV_WINDOW_SIZE", nullptr);
  std::shared_ptr<VideoDevice> device;
  ASSERT_EQ(VideoDevice::CreateReal(device), DD_OK);
  ASSERT_EQ(device->SetCooperativeLevel(1, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(device->SetDisplayMode(640, 480, 8), DD_OK);
  SurfaceDesc desc;
  desc.flags = DDSD_CAPS;
  desc.caps = DDSCAPS_PRIMARYSURFACE;
  SurfacePtr primary;
  ASSERT_EQ(device->CreateSurface(desc, primary), DD_OK);
  std::array<PaletteEntry, 256> entries{};
  entries[255] = {255, 255, 255, PC_NOCOLLAPSE};
  entries[9] = {1, 2, 3, 0};
  PalettePtr palette;
  ASSERT_EQ(device->CreatePalette(DDPCAPS_8BIT, entries.data(), palette), DD_OK);
  ASSERT_EQ(primary->SetPalette(palette), DD_OK);
  SurfaceDesc d;
  ASSERT_EQ(primary->Lock(d), DD_OK);
  d.pixels[0] = 255;
  d.pixels[479 * d.pitch + 639] = 9;
  ASSERT_EQ(primary->Unlock(), DD_OK);
  ASSERT_EQ(primary->Flip(), DD_OK);
  std::vector<uint32_t> screen;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(device->Presenter().ReadBackScreen(screen, w, h));
  ASSERT_EQ(w, 640u);
  ASSERT_EQ(h, 480u);
  EXPECT_EQ(screen[0], 0xFFFFFFu);
  EXPECT_EQ(screen[1], 0u);
  EXPECT_EQ(screen[479 * 640 + 639], 0x010203u);
}

TEST(SdlVideo, XDisplayShowsAFrameInItsPalette) {
  ScopedEnv env;
  PrivateXServer server;
  // Wider than 4:3, so the picture gets bars at the sides.
  if (!UseXDisplay(env, server, "1000x600"))
    GTEST_SKIP() << "no X display and no Xvfb to start one";
  ShowStripesAndReadBack();
}

// Hidden and shown again by someone else (unmapped and mapped: what a window
// manager does on minimising and restoring, and what the screen loses when
// another window passes over it), or resized by them, the window has its
// picture back at once, drawn by the video thread from the last frame and
// scaled to the new size; the game presents nothing new.
TEST(SdlVideo, AnXWindowHiddenShownOrResizedGetsItsPictureBackWithoutANewFrame) {
  ScopedEnv env;
  PrivateXServer server;
  // A server of its own where it can: a desktop's window manager would have
  // its say in what a window shows when it is mapped again.
  if (!UseXDisplay(env, server, "640x480", testing_support::XDisplayChoice::PrivateFirst))
    GTEST_SKIP() << "no X display and no Xvfb to start one";
  std::shared_ptr<VideoDevice> device;
  ASSERT_EQ(VideoDevice::CreateReal(device), DD_OK);
  ASSERT_EQ(device->SetCooperativeLevel(1, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  ASSERT_EQ(device->SetDisplayMode(640, 480, 8), DD_OK);
  SurfaceDesc desc;
  desc.flags = DDSD_CAPS;
  desc.caps = DDSCAPS_PRIMARYSURFACE;
  SurfacePtr primary;
  ASSERT_EQ(device->CreateSurface(desc, primary), DD_OK);
  auto entries = StripePalette();
  PalettePtr palette;
  ASSERT_EQ(device->CreatePalette(DDPCAPS_8BIT, entries.data(), palette), DD_OK);
  ASSERT_EQ(primary->SetPalette(palette), DD_OK);
  for (uint8_t i = 0; i < 16; ++i) {
    Rect r{i * 40, 0, i * 40 + 40, 480};
    ASSERT_EQ(primary->ColorFill(&r, i), DD_OK);
  }
  ASSERT_EQ(primary->Flip(), DD_OK);

  const std::shared_ptr<SdlVideoThread> video = SdlVideoThread::IfRunning();
  ASSERT_NE(video, nullptr);
  uint64_t window = 0;
  video->Run([&] { window = XWindowReader::WindowOf(video->Window()); });
  ASSERT_NE(window, 0u);
  XWindowReader reader;
  ASSERT_TRUE(reader.Open());
  // Stripes 0, 7 and 15 in the middle of the window, the picture scaled to
  // its size (kept at 4:3: the sizes used are). A picture left where it was
  // before a resize has other stripes there.
  int width = 640, height = 480;
  const auto shown = [&] {
    for (int i : {0, 7, 15}) {
      uint32_t rgb = 0;
      if (!reader.PixelAt(window, (i * 40 + 20) * width / 640, height / 2, rgb) ||
          rgb != Rgb(entries[i]))
        return false;
    }
    return true;
  };
  ASSERT_TRUE(testing_support::Eventually(shown));

  // While the game's display is open, and once it is gone (the login dialog
  // ends so): the window keeps its last picture for good.
  for (const bool displayOpen : {true, false}) {
    SCOPED_TRACE(displayOpen ? "display open" : "display gone");
    if (!displayOpen) {
      EXPECT_EQ(device->Presenter().FrameCount(), 1u);  // nothing new was presented
      primary.reset();
      palette.reset();
      device.reset();
    }
    reader.Unmap(window);
    ASSERT_TRUE(testing_support::Eventually([&] { return reader.Unmapped(window); }));
    uint64_t repaints = video->Repaints();
    reader.Map(window);
    const auto mapped = std::chrono::steady_clock::now();
    EXPECT_TRUE(testing_support::Eventually(shown));
    const auto back = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - mapped);
    // Counted once the picture is drawn.
    EXPECT_TRUE(testing_support::Eventually([&] { return video->Repaints() > repaints; }));
    // The video thread looks at its events every 10 ms and draws at once; a
    // generous bound for a loaded machine, and no wait for a game frame.
    const bool sanitized =
        testing_support::kUnderAddressSanitizer || testing_support::kUnderThreadSanitizer;
    EXPECT_LT(back.count(), sanitized ? 1000000 : 100000);
    std::printf("picture back %.1f ms after the window was shown again\n", back.count() / 1000.0);

    // Larger, then back to the first size.
    repaints = video->Repaints();
    width = displayOpen ? 800 : 640;
    height = displayOpen ? 600 : 480;
    reader.Resize(window, width, height);
    EXPECT_TRUE(testing_support::Eventually(shown)) << "resized to " << width << "x" << height;
    EXPECT_TRUE(testing_support::Eventually([&] { return video->Repaints() > repaints; }));
  }
}

}  // namespace
