/*
 * Draws the floors and the fence pieces onto one off-screen sheet and compares its pixels with a
 * stored picture. Window positions are set before each draw, since a tile picks its variant by
 * position. The counts of drawn tiles are checked as well, because the layout of the sheet depends
 * on them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/video/PngImage.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TreePaths.h"
#include "tests/tilemap/TileSetFixture.h"
#include "tools/DemoArt.h"

namespace {

std::string GoldenPath(const char* name) {
  return (testing_support::SourceFolderOf(__FILE__) / "golden" / name).string();
}

class TileGoldenTest : public testing_support::TileSetFixture {};

// Every floor id that has a recipe, then the fence's pieces, each drawn once
// on a sheet in id order with the demo art and a constant random source.
TEST_F(TileGoldenTest, TheFloorsAndTheFenceOnOneSheet) {
  UseDemoArt();
  // Takes the recording graphics away again, since this test needs real pixels on the sheet.
  tiles_.SetGraphics(nullptr);
  constexpr int kColumns = 32;
  constexpr int kWidth = kColumns * 32;
  constexpr int kHeight = 480;
  const platform::SurfacePtr sheet = display_.MakeSurface(kWidth, kHeight);
  const platform::Rect clip{0, 0, kWidth, kHeight};
  int index = 0;
  for (int32_t id = 1; id < 1500; ++id) {
    if (!TileRecipes::Get().Find(id)) continue;
    const int column = index % kColumns, row = index / kColumns;
    // The window cell follows the sheet cell, so neighbours on the sheet pick variants as
    // neighbours on a map do.
    tiles_.Window.DrawColumn = column;
    tiles_.Window.DrawRow = row;
    ASSERT_TRUE(tiles_.DrawTile(column * 32, row * 16, id, &clip, 0, nullptr, false, sheet.get(),
                                false, 0));
    ++index;
  }
  // The 720 floors end in row 22, which puts the fence at (22 + 4) * 16 = 416, inside the 480
  // lines.
  EXPECT_EQ(index, 720);
  // The fence below, one piece every two cells, variant 0.
  const int fenceTop = (index / kColumns + 4) * 16;
  int piece = 0;
  for (int32_t id = 3184; id <= 3201; ++id) {
    if (!tiles_.Walls.CustomWallSets[id]) continue;
    tiles_.Window.DrawColumn = 35;
    tiles_.Window.DrawRow = 0;
    ASSERT_TRUE(tiles_.DrawTile(64 + piece * 64, fenceTop, id, &clip, 0, nullptr, false,
                                sheet.get(), false, 0));
    ++piece;
  }
  EXPECT_EQ(piece, 14);
  // DrawTile returns true even for a failed draw when not limited to floors, so the missing log is
  // what shows that none failed.
  EXPECT_FALSE(folder_.HostFileExists("Error.Log"));

  platform::PngImage image;
  image.width = kWidth;
  image.height = kHeight;
  image.pixels = sheet->CopyPixels();
  const std::vector<uint8_t> rgb = tools::DemoPaletteRgb(100);
  for (int i = 0; i < 256; ++i) image.palette[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 0};
  EXPECT_TRUE(testing_support::MatchesGolden(GoldenPath("floors_and_fence.png"), image));
}

}  // namespace
