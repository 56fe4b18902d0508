#include <gtest/gtest.h>

#include "graphics/PcxImage.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteHandle.h"
#include "graphics/SpritePack.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/support/InstantClock.h"
#include "tests/support/TempGameFolder.h"
#include "tools/DemoArt.h"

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

}  // namespace
