#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "platform/text/DeviceContext.h"
#include "platform/text/FontLibrary.h"
#include "platform/video/VideoDevice.h"
#include "platform/video/VideoPalette.h"
#include "platform/video/VideoSurface.h"

namespace {

using namespace platform;

// A palette with a few distinct colours; every other entry is mid grey.
std::array<PaletteEntry, kPaletteSize> TestEntries() {
  std::array<PaletteEntry, kPaletteSize> e;
  e.fill({128, 128, 128, 0});
  e[0] = {0, 0, 0, 0};
  e[3] = {0, 200, 0, 0};      // green
  e[7] = {250, 250, 250, 0};  // near white
  e[9] = {150, 150, 150, 0};  // the text grey
  e[12] = {200, 0, 0, 0};     // red
  e[13] = {200, 0, 0, 0};     // the same red again: the lower index wins
  return e;
}

struct Fixture : ::testing::Test {
  ScopedFontLibrary fonts{FontLibrary::Glyphs::FixedMetrics};
  std::shared_ptr<VideoDevice> device;
  PalettePtr palette;
  void SetUp() override {
    ASSERT_EQ(VideoDevice::CreateHeadless(device), DD_OK);
    const auto e = TestEntries();
    ASSERT_EQ(device->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, e.data(), palette), DD_OK);
  }
  SurfacePtr Surface(uint32_t w, uint32_t h) {
    SurfacePtr s;
    EXPECT_EQ(device->CreateSurface(OffscreenSurfaceDesc(w, h), s), DD_OK);
    return s;
  }
  FontPtr Font16() {
    FontDescription d;
    d.faceName = "Arial";
    d.height = 16;
    return TheFontLibrary().CreateFont(d);
  }
};

using DeviceContextTest = Fixture;

TEST_F(DeviceContextTest, ColoursGoToTheNearestPaletteEntry) {
  const auto e = TestEntries();
  struct Case {
    uint32_t colour;
    uint8_t index;
  } cases[] = {
      {0x000000, 0},
      {0xFFFFFF, 7},
      {0x00FF00, 3},
      {0x969696, 9},
      {0x0000C8, 12},      // red in COLORREF order (0x00BBGGRR): the first of two
                           // equal entries
      {0x808080, 1},       // the grey filler: its first entry
      {0x01000042, 0x42},  // a palette index is used as it is
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NearestPaletteIndex(e.data(), c.colour), c.index) << std::hex << c.colour;
  }
  // Without a palette: the fresh display's black and white.
  EXPECT_EQ(NearestPaletteIndex(nullptr, 0xFFFFFF), 255);
  EXPECT_EQ(NearestPaletteIndex(nullptr, 0x969696), 255);
  EXPECT_EQ(NearestPaletteIndex(nullptr, 0x202020), 0);
}

TEST_F(DeviceContextTest, TransparentTextSetsOnlyGlyphPixels) {
  SurfacePtr s = Surface(40, 20);
  ASSERT_EQ(s->ColorFill(nullptr, 5), DD_OK);
  {
    SurfaceDC dc(s, palette);
    ASSERT_TRUE(dc.IsValid());
    dc.SelectFont(Font16());
    dc.SetTextColor(0x00FF00);
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_TRUE(dc.TextOut(2, 1, "a b"));
    EXPECT_EQ(dc.GetTextExtent("a b"), (TextExtent{24, 16}));
  }
  const auto px = s->CopyPixels();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) {
      // Boxes 7 wide at columns 2..8 and 18..24, rows 1 + 4 .. 1 + 11.
      const bool glyph = y >= 5 && y <= 12 && ((x >= 2 && x <= 8) || (x >= 18 && x <= 24));
      ASSERT_EQ(px[y * 40 + x], glyph ? 3 : 5) << x << "," << y;
    }
}

TEST_F(DeviceContextTest, OpaqueTextFillsItsCellWithTheBackground) {
  SurfacePtr s = Surface(30, 20);
  {
    SurfaceDC dc(s, palette);
    dc.SelectFont(Font16());
    dc.SetTextColor(0x0000C8);
    dc.SetBkColor(0xFAFAFA);
    dc.TextOut(-4, 10, "ab");  // clipped on the left and at the bottom
  }
  const auto px = s->CopyPixels();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      uint8_t want = 0;
      if (x < 12 && y >= 10) want = 7;  // the cell: columns -4..11, rows 10..25
      if (y >= 14 && ((x <= 2) || (x >= 4 && x <= 10))) want = 12;
      if (x >= 12 || y < 10) want = 0;
      ASSERT_EQ(px[y * 30 + x], want) << x << "," << y;
    }
}

TEST_F(DeviceContextTest, SurfacePaletteWinsAndTheSurfaceStaysLockedWhileTheContextLives) {
  SurfacePtr s = Surface(16, 16);
  std::array<PaletteEntry, kPaletteSize> own{};
  own[200] = {0, 255, 0, 0};
  PalettePtr ownPalette;
  ASSERT_EQ(device->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, own.data(), ownPalette), DD_OK);
  ASSERT_EQ(s->SetPalette(ownPalette), DD_OK);
  {
    SurfaceDC dc(s, palette);
    EXPECT_EQ(dc.IndexOf(0x00FF00), 200);
    // Another thread can't lock it meanwhile.
    VideoResult other = DD_OK;
    std::thread([&] {
      SurfaceDesc d;
      other = s->Lock(d, 0);
    }).join();
    EXPECT_EQ(other, DDERR_SURFACEBUSY);
    // A second context on the same surface from this thread gets nothing.
    SurfaceDC again(s, palette);
    EXPECT_FALSE(again.IsValid());
    EXPECT_FALSE(again.TextOut(0, 0, "x"));
  }
  SurfaceDesc d;
  EXPECT_EQ(s->Lock(d), DD_OK);
  EXPECT_EQ(s->Unlock(), DD_OK);
}

TEST_F(DeviceContextTest, ContextsWithoutPixelsOnlyMeasure) {
  DeviceContext measuring;
  EXPECT_FALSE(measuring.CanDraw());
  EXPECT_FALSE(measuring.TextOut(0, 0, "abc"));
  EXPECT_EQ(measuring.GetTextExtent("abc"), (TextExtent{24, 16}));  // the stock "System" 16
  EXPECT_EQ(measuring.SelectFont(nullptr), nullptr);
  FontPtr f = Font16();
  FontPtr stock = measuring.SelectFont(f);
  EXPECT_NE(stock, nullptr);
  EXPECT_EQ(measuring.SelectFont(stock), f);
  EXPECT_EQ(measuring.SetBkMode(7), 0);

  SurfacePtr lost = Surface(8, 8);
  lost->MarkLost();
  SurfaceDC dc(lost, palette);
  EXPECT_EQ(dc.Result(), DDERR_SURFACELOST);
  EXPECT_FALSE(dc.TextOut(0, 0, "x"));
  SurfaceDC none(nullptr);
  EXPECT_FALSE(none.IsValid());
}

}  // namespace
