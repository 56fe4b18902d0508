#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/video/PngImage.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/InstantClock.h"
#include "tests/support/SourcePath.h"
#include "tests/tilemap/TileSetFixture.h"
#include "tools/DemoArt.h"
#include "tools/DemoWorld.h"

namespace {

std::string GoldenPath(const char* name) {
  return (testing_support::SourceFolderOf(__FILE__) / "golden" / name).string();
}

platform::PngImage Picture(const platform::VideoSurface& surface) {
  platform::PngImage image;
  image.width = surface.Width();
  image.height = surface.Height();
  image.pixels = surface.CopyPixels();
  const std::vector<uint8_t> rgb = tools::DemoPaletteRgb(100);
  for (int i = 0; i < 256; ++i) image.palette[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 0};
  return image;
}

// The demo folder's art and worlds, composed where a player would stand.
class DemoWorldTest : public testing_support::TileSetFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tools::WriteDemoSpritePacks());
    ASSERT_TRUE(tools::WriteDemoWorlds());
    TheSpritePack.Reset();
    Configure(tiles_);
    tiles_.Create();
    tiles_.SetRandom(&random_);
    tiles_.SetGraphics(nullptr);
  }
  void ComposeAt(int32_t x, int32_t y, int32_t world) {
    world_.playerX = x;
    world_.playerY = y;
    tiles_.Teleport(x, y, world, 0);
  }
  testing_support::InstantClock clock_;
};

TEST_F(DemoWorldTest, EveryWorldComposesAtItsStartCornersAndTransitionsWithoutAnError) {
  for (int32_t world = 0; world < 3; ++world) {
    std::vector<tools::DemoStart> spots = {
        tools::kDemoStarts[world], {0, 0}, {3071, 0}, {0, 3071}, {3071, 3071}};
    if (world == 0) {
      const std::vector<tools::DemoStart> squares = tools::DemoTransitionSquares();
      spots.insert(spots.end(), squares.begin(), squares.end());
    }
    for (const tools::DemoStart& s : spots) {
      ComposeAt(s.x, s.y, world);
      ASSERT_FALSE(folder_.HostFileExists("Error.Log"))
          << "world " << world << " at " << s.x << ", " << s.y << ": "
          << folder_.ReadHostFile("Error.Log");
    }
  }
}

// The town at the surface's start: houses of brick and stucco, the street,
// the fenced field and a patch of earth blended into the grass.
TEST_F(DemoWorldTest, TheTownAtTheStartComposesAsBefore) {
  ComposeAt(tools::kDemoStarts[0].x, tools::kDemoStarts[0].y, 0);
  EXPECT_TRUE(testing_support::MatchesGolden(GoldenPath("town_composed.png"),
                                             Picture(*tiles_.ComposeSurface)));
}

}  // namespace
