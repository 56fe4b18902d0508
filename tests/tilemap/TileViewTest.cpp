#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TraceLog.h"
#include "tests/support/InstantClock.h"
#include "tests/tilemap/TileSetFixture.h"
#include "tilemap/TileSetError.h"
#include "tools/WorldMapWriter.h"

namespace {

using Draw = testing_support::RecordingGraphics::Draw;

// A world of GreenGrass with a few cells set, seen from (1000, 1000); the
// visible buffer's cell (36, 42) is the player's.
class TileViewTest : public testing_support::TileSetFixture {
 protected:
  static constexpr int32_t kX = 1000, kY = 1000;

  void SetUp() override {
    WritePacks([](SpritePackWriter& pack) {
      AddRaw(pack, "Wooden Armoir SW", 32, 40, 90);
      AddRaw(pack, "Colonne Greque", 32, 40, 91);
    });
    Configure(tiles_);
    tiles_.Create();
    tools::WorldMapWriter world(1);
    world.Set(kX, kY, 1499);
    world.Set(kX, kY + 1, 1500);
    world.Set(kX - 1, kY + 1, 2);
    world.Set(kX - 36, kY - 42, 3001);  // the buffer's top-left corner
    ASSERT_TRUE(world.Write("Game Files\\WorldMap.Map"));
    ASSERT_TRUE(tools::WriteTileList("Game Files\\Map1.Dat", {1, 2, 3001, 3020}));
    world_.playerX = kX;
    world_.playerY = kY;
    tiles_.SetRandom(&random_);
  }
  std::vector<std::string> DrawnAt(int x, int y) const {
    std::vector<std::string> names;
    for (const Draw& d : graphics_.draws)
      if (d.x == x && d.y == y) names.push_back(d.name);
    return names;
  }
  void SetCell(int32_t column, int32_t row, uint16_t id) {
    tiles_.Window.VisibleIds[row * 71 + column] = id;
  }
  void FillCells(uint16_t id) {
    std::fill(tiles_.Window.VisibleIds.get(), tiles_.Window.VisibleIds.get() + 5751, id);
  }

  testing_support::InstantClock clock_;
};

TEST_F(TileViewTest, TheFloorPassFindsANeighboursFloorAndTheStandingPassDrawsOverIt) {
  tiles_.Teleport(kX, kY, 0, 0);
  // Buffer cell (j, i) lies at (32 (j - 25), 16 (i - 25)) of the ring.
  // 1499: the cell below refuses in floor-only mode, the one below left gives
  // the floor, and the search stops there.
  const std::vector<std::string> player = DrawnAt(352, 272);
  ASSERT_EQ(player.size(), 1u);
  EXPECT_EQ(player[0].rfind("EarthTile (", 0), 0u) << player[0];
  // 1500: the floor of the cell below, then the cell itself over it.
  const std::vector<std::string> below = DrawnAt(352, 288);
  ASSERT_EQ(below.size(), 2u);
  EXPECT_EQ(below[0].rfind("GreenGrass (", 0), 0u) << below[0];
  EXPECT_EQ(below[1], "<black tile>");
  // On the border: no floor, drawn in the standing pass.
  EXPECT_EQ(DrawnAt(-800, -400), std::vector<std::string>{"Wooden Armoir SW"});
  // A plain floor cell: its floor once.
  EXPECT_EQ(DrawnAt(384, 272).size(), 1u);
}

TEST_F(TileViewTest, TeleportSetsTheRectanglesDrawsTheObjectsAndStartsTheFade) {
  tiles_.Fade.FadeLevel = 77;
  tiles_.Teleport(kX, kY, 0, 0);
  EXPECT_EQ(tiles_.Fade.FadeLevel, 77);
  EXPECT_EQ(tiles_.Fade.FadeRequested.load(), 0);
  EXPECT_EQ(tiles_.Surfaces.ScreenRect, (platform::Rect{0, 0, 640, 480}));
  EXPECT_EQ(tiles_.Scroll.SmoothSource, (platform::Rect{48, 24, 688, 504}));
  EXPECT_EQ(tiles_.Surfaces.FullRect, (platform::Rect{0, 0, 736, 528}));
  EXPECT_EQ(tiles_.Region.xPos, 104);
  EXPECT_EQ(tiles_.Region.yPos, 104);
  EXPECT_EQ(tiles_.VisibleId(36, 42), 1499);
  EXPECT_EQ(world_.locks, std::vector<int32_t>{0});
  EXPECT_EQ(world_.unlocks, std::vector<int32_t>{0});
  EXPECT_EQ(world_.playerOverlaps, 1);
  using Pass = testing_support::FakeTileSetWorld::ObjectPass;
  EXPECT_EQ(world_.objectPasses,
            (std::vector<Pass>{{48, 24, false, tiles_.Surfaces.ComposeSurface.get(), false}}));
  // The composed picture is the ring's.
  EXPECT_EQ(tiles_.Surfaces.ComposeSurface->CopyPixels(),
            tiles_.Surfaces.WorldSurface->CopyPixels());

  tiles_.Scroll.RingX = 96;
  tiles_.Scroll.StepsPending = 4;
  tiles_.Teleport(kX, kY, 0, 1);
  EXPECT_EQ(tiles_.Fade.FadeLevel, 0);
  EXPECT_EQ(tiles_.Fade.FadeRequested.load(), 1);
  EXPECT_EQ(tiles_.Scroll.RingX, 0);
  EXPECT_EQ(tiles_.Scroll.StepsPending, 0);
}

TEST_F(TileViewTest, TheOverlapRedrawsOnlyTheTallTilesInFrontOfTheObject) {
  tiles_.Teleport(kX, kY, 0, 0);
  Sprite image;
  ASSERT_TRUE(image.Create(640, 480, 1, 9, 0, 0, 0, 0));
  FillCells(1);
  graphics_.draws.clear();
  EXPECT_EQ(tiles_.DrawOverlap(11, 16, 0, 0, 0, 0, image, 1), 0);
  EXPECT_TRUE(graphics_.draws.empty());
  for (uint8_t px : image.GetSurface()->CopyPixels()) ASSERT_EQ(px, 9);

  // The object stands on cell (36, 42).
  SetCell(36, 43, 3001);  // the row right below: never redrawn
  SetCell(37, 44, 3001);  // two rows below: redrawn
  SetCell(32, 44, 2100);  // four columns left of a row one below the first: stays behind
  SetCell(36, 44, 2100);  // in the object's own column: redrawn
  SetCell(37, 45, 3020);  // a column just beside: stays behind
  SetCell(36, 45, 3020);
  SetCell(38, 46, 2600);  // two to the right, three rows below: redrawn
  SetCell(41, 46, 2600);  // five to the right: stays behind
  graphics_.draws.clear();
  EXPECT_EQ(tiles_.DrawOverlap(11, 16, 0, 0, 0, 0, image, 1), 1);
  // Cell (col, r) lands at (32 (col - 26) - 16, 16 (r - 26) - 8) of the image.
  auto at = [](int col, int r, const char* name) {
    return Draw{name, 32 * (col - 26) - 16, 16 * (r - 26) - 8, false, 0, nullptr};
  };
  for (Draw& d : graphics_.draws) d.target = nullptr;
  EXPECT_EQ(graphics_.draws,
            (std::vector<Draw>{at(37, 44, "Wooden Armoir SW"), at(36, 44, "<black tile>"),
                               at(36, 45, "Colonne Greque"), at(38, 46, "<black tile>")}));
}

TEST_F(TileViewTest, AnObjectBesideATableStandsHigher) {
  tiles_.Teleport(kX, kY, 0, 0);
  struct Case {
    const char* what;
    int32_t a;
    int32_t column, row;  // where the table stands
    int8_t level;
    int32_t dy;
  };
  const Case cases[] = {
      {"directly below", 11, 36, 43, 3, -3},
      {"two below, one right", 11, 37, 44, 4, -3},
      {"none", 11, 0, 0, 9, 0},
      {"at the border", -23, 2, 43, 9, 0},
  };
  for (const Case& c : cases) {
    FillCells(1);
    if (c.column) SetCell(c.column, c.row, 3037);
    int32_t dx = 5, dy = 5;
    int8_t level = 9;
    tiles_.GetObjectOffset(c.a, 16, dx, dy, level);
    EXPECT_EQ(dx, 0) << c.what;
    EXPECT_EQ(dy, c.dy) << c.what;
    EXPECT_EQ(level, c.level) << c.what;
  }
}

TEST_F(TileViewTest, ADoorIsNearWithinTwoCells) {
  tiles_.Teleport(kX, kY, 0, 0);
  tiles_.Region.Area[(tiles_.Region.yPos - 2) * 256 + tiles_.Region.xPos + 2] = 3472;
  EXPECT_TRUE(tiles_.IsTileNear(0, 0, 3472));
  tiles_.Region.Area[(tiles_.Region.yPos - 2) * 256 + tiles_.Region.xPos + 2] = 1;
  tiles_.Region.Area[(tiles_.Region.yPos - 2) * 256 + tiles_.Region.xPos + 3] = 3472;
  EXPECT_FALSE(tiles_.IsTileNear(0, 0, 3472));
  // Cells outside the area match nothing.
  EXPECT_FALSE(tiles_.IsTileNear(400, 0, 0x1414));
}

TEST_F(TileViewTest, TheVisibleBufferRefusesIndicesOutsideIt) {
  tiles_.Teleport(kX, kY, 0, 0);
  for (int64_t index : {int64_t{-1}, int64_t{5751}}) {
    TraceCapture trace;
    EXPECT_THROW(tiles_.VisibleId(index), TileSetError);
    EXPECT_EQ(trace.Text(), "\r\n ---- Plus grand caliss ---- \r\n");
  }
  EXPECT_EQ(tiles_.VisibleId(5750), 1);
}

TEST_F(TileViewTest, ObjectCellsAndTheObjectsOnTheComposedPicture) {
  tiles_.Teleport(kX, kY, 0, 0);
  FillCells(1499);
  SetCell(37, 40, 1500);
  EXPECT_TRUE(tiles_.IsObjectCell(1, -1));
  EXPECT_FALSE(tiles_.IsObjectCell(0, 0));
  world_.objectPasses.clear();
  world_.locks.clear();
  tiles_.DrawObjectsIntoCompose();
  using Pass = testing_support::FakeTileSetWorld::ObjectPass;
  EXPECT_EQ(world_.objectPasses,
            (std::vector<Pass>{{48, 24, false, tiles_.Surfaces.ComposeSurface.get(), false}}));
  EXPECT_EQ(world_.locks, std::vector<int32_t>{0});
}

}  // namespace
