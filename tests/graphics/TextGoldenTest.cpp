/*
 * Draws three lines of outline text through a device context onto the back buffer of a full-screen
 * display whose palette is scrambled. The buffer is striped and copied before the drawing, so
 * comparing it with a second copy gives exactly the pixels the text changed. Each of them must be
 * the palette entry nearest to one of the three text colours, with no blended shades, and the
 * whole picture must then match a stored image.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "graphics/DirectDrawDisplay.h"
#include "graphics/text/TextFont.h"
#include "platform/text/DeviceContext.h"
#include "platform/text/FontLibrary.h"
#include "platform/video/PngImage.h"
#include "platform/video/VideoDevice.h"
#include "platform/video/VideoPalette.h"
#include "platform/video/VideoSurface.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TreePaths.h"

namespace {

using namespace platform;

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu";

std::string GoldenPath(const char* name) {
  return (testing_support::SourceFolderOf(__FILE__) / "golden" / name).string();
}

// A palette in which the nearest entry of a colour is not an obvious one.
std::array<PaletteEntry, kPaletteSize> Scrambled() {
  std::array<PaletteEntry, kPaletteSize> e;
  // The casts wrap at 256: entry 7 has red 7 * 37 + 11 = 270, kept as 14, so neighbouring indices
  // get unrelated colours.
  for (uint32_t i = 0; i < kPaletteSize; ++i)
    e[i] = {static_cast<uint8_t>(i * 37 + 11), static_cast<uint8_t>(i * 91 + 3),
            static_cast<uint8_t>(i * 13 + 70), PC_NOCOLLAPSE};
  return e;
}

TEST(TextGoldenTest, OutlineTextOnTheBackSurfaceSetsOnlyNearestColours) {
  if (!std::filesystem::exists(kDejaVu + "/DejaVuSans.ttf"))
    GTEST_SKIP() << "fonts-dejavu-core is not installed";
  ScopedFontLibrary fonts(FontLibrary::Glyphs::Outline, {kDejaVu});

  // The game's display, full screen: BackSurface is its back buffer.
  struct Open {
    DirectDrawDisplay display;
    Open() { TheDisplay = &display; }
    // Runs also when a failed ASSERT leaves the test early, so TheDisplay can't go on pointing at
    // a destroyed object.
    ~Open() {
      display.Release();
      TheDisplay = nullptr;
    }
  } open;
  DirectDrawDisplay& display = open.display;
  ASSERT_EQ(display.Create(nullptr), DD_OK);
  const auto entries = Scrambled();
  ASSERT_EQ(display.DisplayPalette()->SetEntries(0, kPaletteSize, entries.data()), DD_OK);
  SurfacePtr back = BackSurface.Get();
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back, PrimarySurface.Get());

  // A background of stripes, so that a stray write shows.
  {
    SurfaceDesc d;
    ASSERT_EQ(back->Lock(d), DD_OK);
    // Values 200 to 204 in bands three pixels wide that shift with each row: (7, 4) gets 200 + (2
    // + 4) % 5 = 201.
    for (uint32_t y = 0; y < d.height; ++y)
      for (uint32_t x = 0; x < d.width; ++x) d.pixels[y * d.pitch + x] = 200 + (x / 3 + y) % 5;
    ASSERT_EQ(back->Unlock(), DD_OK);
  }
  const std::vector<uint8_t> before = back->CopyPixels();

  FontDescription face;
  face.faceName = "Vellanque";  // not on this machine: drawn in DejaVu Sans
  face.height = 32;
  TextFont large(face);
  large.ScaleSize(22.0 / 32.0);
  large.Create();
  const uint32_t kGold = 0x30C8F0;
  {
    // The block destroys the device context before the surface is copied below.
    SurfaceDC dc(BackSurface.Get());  // the display palette is attached to it
    ASSERT_TRUE(dc.IsValid());
    // Quotes switch to white and braces to grey, so this line alone uses all three inks.
    large.DrawText(dc, 20, 40, kGold, 0, "Welcome to \"Morvane\" {grey} \xFE", 0);
    large.DrawText(dc, 320, 200, 0xFFFFFF, 0, "Level Up!", kDrawTextCentred);
    large.DrawText(dc, 600, 460, kGold, 0, "cut at the edge", 0);
  }

  const std::set<uint8_t> inks = {NearestPaletteIndex(entries.data(), kGold),
                                  NearestPaletteIndex(entries.data(), 0xFFFFFF),
                                  NearestPaletteIndex(entries.data(), kTextGrey)};
  // If two colours shared an entry, the count per ink below couldn't tell them apart.
  ASSERT_EQ(inks.size(), 3u);
  const std::vector<uint8_t> after = back->CopyPixels();
  std::map<uint8_t, int> changed;
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i] == before[i]) continue;
    ASSERT_TRUE(inks.count(after[i]))
        << "pixel " << i % 640 << "," << i / 640 << " is " << int(after[i]);
    ++changed[after[i]];
  }
  for (uint8_t ink : inks) EXPECT_GT(changed[ink], 30) << int(ink);

  PngImage image;
  image.width = 640;
  image.height = 480;
  image.pixels = after;
  image.palette = entries;
  EXPECT_TRUE(testing_support::MatchesGolden(GoldenPath("text_on_back_surface.png"), image));
}

}  // namespace
