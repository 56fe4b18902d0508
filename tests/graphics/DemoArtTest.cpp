#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "graphics/PcxImage.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteHandle.h"
#include "graphics/SpritePack.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/support/InstantClock.h"
#include "tests/support/TempGameFolder.h"
#include "tools/DemoArt.h"
#include "tools/DemoHelpKeys.h"
#include "tools/DemoLettering.h"

namespace {

// The demo folder's art, read back the way the client reads it at start.
TEST(DemoArt, TheClientReadsEveryGeneratedPictureAndPack) {
  testing_support::TempGameFolder folder;
  testing_support::DisplayFixture display;
  testing_support::InstantClock clock;
  ASSERT_TRUE(tools::WriteDemoPictures());
  ASSERT_TRUE(tools::WriteDemoSpritePacks());
  TheSpritePack.Reset();

  PcxImage picture;
  EXPECT_EQ(picture.Load("ISP.PCX"), 0);
  EXPECT_EQ(picture.GetSurface()->CopyPixels(), tools::DemoIntroPixels());
  for (const char* page : {"Help\\Help1.PCX", "Help\\Help2.Pcx", "Help\\Help5.Pcx"})
    EXPECT_EQ(picture.Load(page), 0) << page;
  EXPECT_EQ(picture.GetSurface()->CopyPixels(), tools::DemoHelpPixels(5));
  // The pages' own palette, the cursor's colours at its end as the game's.
  const std::vector<uint8_t> pageRgb = tools::DemoPagePaletteRgb();
  const std::vector<uint8_t> gameRgb = tools::DemoPaletteRgb(100);
  for (int i : {0, 1, 100, 200, 250, 255}) {
    const platform::PaletteEntry& e = picture.GetPalette()[i];
    EXPECT_EQ((std::array<uint8_t, 3>{e.red, e.green, e.blue}),
              (std::array<uint8_t, 3>{pageRgb[3 * i], pageRgb[3 * i + 1], pageRgb[3 * i + 2]}))
        << i;
    if (i < 2 || i >= 250) {
      EXPECT_EQ(pageRgb[3 * i], gameRgb[3 * i]) << i;
    }
  }
  // The screens' pictures, whole.
  const struct {
    const char* name;
    std::vector<uint8_t> pixels;
  } screens[] = {{"Menu", tools::DemoMenuPixels()},
                 {"MRVOption", tools::DemoTitlePixels()},
                 {"Loadscreen", tools::DemoLoadScreenPixels()}};
  for (const auto& screen : screens) {
    Sprite sprite;
    ASSERT_TRUE(sprite.Load(screen.name)) << screen.name;
    EXPECT_EQ(sprite.GetSurface()->Width(), 640u) << screen.name;
    EXPECT_EQ(sprite.GetSurface()->CopyPixels(), screen.pixels) << screen.name;
  }

  for (const char* name : {"Bright1", "Bright10", "LoadScreenP", "MRVOptionP", "PMenu"}) {
    Sprite palette;
    EXPECT_NO_THROW(palette.LoadPalette(name)) << name;
  }
  for (const char* name :
       {"Warning Box", "Status", "Corner", "pp 1", "pp 2", "Black Tile", "Loadscreen"}) {
    Sprite sprite;
    EXPECT_NO_THROW(EXPECT_TRUE(sprite.Load(name)) << name) << name;
    EXPECT_NE(sprite.GetSurface(), nullptr) << name;
  }
  for (const char* name :
       {"DiskAccess", "MapLoading", "NetworkAccess", "Menu", "MRVOption", "LightBox"}) {
    SpriteHandle handle;
    EXPECT_NO_THROW(handle.Load(name, 0)) << name;
    EXPECT_TRUE(handle.IsLoaded()) << name;
  }
  for (const char* name :
       {"16x16 Button", "16x16 Up arrow", "16x16 Down arrow", "64x16 Button", "Backdrop"}) {
    SpriteHandle handle;
    EXPECT_NO_THROW(handle.Load(name, 0)) << name;
    EXPECT_TRUE(handle.IsColorKeyed()) << name;
  }
  SpriteHandle backdrop;
  backdrop.Load("Backdrop", 0);
  EXPECT_EQ(backdrop.GetWidth(), 320);
  EXPECT_EQ(backdrop.GetHeight(), 240);  // a box of it at (160, 120) is centred
  SpriteHandle light;
  light.Load("LightBox", 0);
  EXPECT_EQ(light.GetWidth(), tools::kLightBoxSize);
  EXPECT_TRUE(light.IsColorKeyed());  // the item shows through
  TheSpritePack.Reset();
}

// Every row of the help's table is drawn whole, in lines that fit the
// page, and the font's layouts are what the pages and the box labels take.
TEST(DemoLettering, TheHelpsTextsAreDrawnWholeInTheFontsLayouts) {
  namespace lt = tools::lettering;
  for (const tools::DemoHelpRow& row : tools::kDemoHelpRows)
    for (const char* text : {row.what, row.does})
      for (const char* c = text; *c; ++c) EXPECT_TRUE(lt::HasGlyph(*c)) << text << ": " << *c;
  EXPECT_FALSE(lt::HasGlyph('~'));
  // Cells: 6 columns a character; proportional: the set columns, 1 apart,
  // a blank 3; scaled whole.
  EXPECT_EQ(lt::CellTextWidth("ILL"), 17);
  EXPECT_EQ(lt::TextWidth("I"), 3);
  EXPECT_EQ(lt::TextWidth("I I"), 3 + 1 + 3 + 1 + 3);
  EXPECT_EQ(lt::TextWidth("I", 2), 6);
  const lt::Mask big = lt::Text("A", 3);
  EXPECT_EQ(big.width, 15);
  EXPECT_EQ(big.height, lt::TextHeight(3));
  // A set pixel stays set at every scale: nothing of a stroke is lost.
  const lt::Mask one = lt::Text("Wg");
  for (int scale : {2, 3, 4, 6}) {
    const lt::Mask scaled = lt::Scaled(one, scale);
    for (int y = 0; y < one.height; ++y)
      for (int x = 0; x < one.width; ++x)
        if (one.At(x, y)) {
          EXPECT_TRUE(scaled.At(x * scale, y * scale)) << scale;
        }
  }
  // Lines broken at blanks, none wider than asked but a single long word.
  const auto lines = lt::Wrap("walk a step at a time", 2, lt::TextWidth("walk a step", 2));
  EXPECT_EQ(lines, (std::vector<std::string>{"walk a step", "at a time"}));
  EXPECT_EQ(lt::Wrap("unbreakable", 1, 5), (std::vector<std::string>{"unbreakable"}));
}

}  // namespace
