/*
 * Checks which sprites a tile id draws, where, and with which mirroring, by comparing recorded
 * draws with expected ones. Most tests place a world cell with At, call DrawAt, and compare the
 * list it returns; the art comes from the demo packs. The rest cover the modes of DrawTile (floors
 * only, no shadow, translucent) and what a failing draw returns and writes to Error.Log. The last
 * fixture writes its own smaller packs, so that some sprites are absent or have a chosen width.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/DrawOptions.h"
#include "tests/tilemap/TileSetFixture.h"

namespace {

using Draw = testing_support::RecordingGraphics::Draw;

// Draws one cell and gives what was drawn.
class TileDrawTest : public testing_support::TileSetFixture {
 protected:
  void SetUp() override { UseDemoArt(); }

  // The cell whose world-tracking column and row are c and r.
  void At(int32_t c, int32_t r) {
    // The world cell is the window cell plus the player's position, so taking 36 and 42 off here
    // makes the sums come out as c and r.
    tiles_.Window.DrawColumn = 36;
    tiles_.Window.DrawRow = 42;
    world_.playerX = c - 36;
    world_.playerY = r - 42;
  }
  // A column c at row r whose cell noise is h.
  int32_t ColumnWithNoise(uint32_t h, int32_t r) {
    // Searches with the same cell index the noise lookup uses. At r = 50 and c = 0 it is 30720 -
    // 35 = 30685, and 30685 mod 215 = 155. The index grows by one per column, so 3000 columns
    // reach all 215 entries. Rows below 40 would make the value negative and wrap it in the
    // unsigned cast.
    for (int32_t c = 0; c < 3000; ++c) {
      const uint32_t cell = static_cast<uint32_t>(3072 * (r - 40) + (c - 35));
      if (tiles_.NoiseTable.values[cell % 215] == h) return c;
    }
    ADD_FAILURE() << "no column with noise " << h;
    return 0;
  }
  std::vector<Draw> DrawAt(int32_t id, bool floorOnly = false, bool noShadow = false,
                           int32_t translucent = 0, bool* result = nullptr) {
    graphics_.draws.clear();
    const bool drawn = tiles_.DrawTile(100, 200, id, nullptr, 0, nullptr, floorOnly,
                                       tiles_.Surfaces.WorldSurface.get(), noShadow, translucent);
    if (result) *result = drawn;
    // The target is cleared because the draws built by Drawn carry a null one and the comparison
    // covers the whole struct.
    for (Draw& d : graphics_.draws) d.target = nullptr;
    return graphics_.draws;
  }
  static Draw Drawn(const char* name, int dx, int dy, bool mirror = false) {
    return {name, 100 + dx, 200 + dy, mirror, 0, nullptr};
  }
};

TEST_F(TileDrawTest, TheCasesOfTheDrawingCatalogue) {
  struct Case {
    const char* what;
    int32_t id;
    int32_t c, r;
    std::vector<Draw> draws;
  };
  const Draw black = Drawn("<black tile>", 0, 0);
  // Id 4096 is one past the last id and still gets the black tile. In the run cases column 35
  // gives piece 1, and column 34 must wrap round to piece 5, where a plain C++ remainder would
  // give -1. An id whose recipe draws nothing has an empty list but still reports that it was
  // drawn.
  std::vector<Case> cases = {
      {"id 0", 0, 0, 0, {black}},
      {"4096", 4096, 0, 0, {black}},
      {"empty area", 0x1414, 0, 0, {black}},
      {"no recipe, no wall set", 3543, 0, 0, {black}},
      {"grid", 1, 100, 200, {Drawn("GreenGrass (6, 2)", 0, 0)}},
      {"offset, mirrored", 3002, 0, 0, {Drawn("Wooden Armoir SW", 30, -15, true)}},
      {"nothing", 3216, 0, 0, {}},
      {"run", 3365, 35, 0, {Drawn("DungeonDarkWall 1", 0, -122)}},
      {"run below zero", 3365, 34, 0, {Drawn("DungeonDarkWall 5", 0, -122)}},
      {"one of, from 0", 3593, 35, 0, {Drawn("DungeonRockWall 2", 0, -127)}},
      {"one of, last", 3593, 39, 0, {Drawn("DungeonRockWall 1", 0, -127)}},
      {"plus",
       2014,
       32,
       0,
       {Drawn("CavernWall 1", 0, -118), Drawn("CavernInternEntrance", 32, 0, true)}},
      {"table 18 top left", 18, 0, 0, {Drawn("Dtm4 1", 0, 0)}},
      {"table 18 bottom right", 18, 4, 4, {Drawn("Dtm3 5", 0, 0)}},
      {"table 41 by r + 8", 41, 0, 2, {Drawn("DungeonFloorTorch1 1", 0, 0)}},
      {"table 41 bottom right", 41, 4, 1, {Drawn("DungeonFloorTorch5 5", 0, 0)}},
      {"table 42 top right", 42, 4, 0, {Drawn("DungeonFloorTorchLeft (5, 1)", 0, 0)}},
      {"table 42 bottom left", 42, 0, 4, {Drawn("DungeonFloorTorchLeft (1, 5)", 0, 0)}},
  };
  // Column 1 gives (1 + 15) mod 4 = 0 and so Rampart 3; column 4 gives 19 mod 4 = 3 and so Rampart
  // 2.
  const char* rampart[4] = {"Rampart 3", "Rampart 4", "Rampart 5", "Rampart 2"};
  for (int32_t v = 0; v < 4; ++v)  // (c + 15) mod 4 = v
    cases.push_back({"pattern", 3355, 1 + v, 0, {Drawn(rampart[v], 0, -144)}});
  // The piece number is 1 + a + 2b: a step in column adds one and a step in row adds two.
  const char* dale[2][2] = {{"Town Road: Dale 1", "Town Road: Dale 3"},
                            {"Town Road: Dale 2", "Town Road: Dale 4"}};
  for (int32_t a = 0; a < 2; ++a)
    for (int32_t b = 0; b < 2; ++b)
      cases.push_back({"pair", 12, 1 + a, b, {Drawn(dale[a][b], 0, 0)}});
  for (const Case& c : cases) {
    At(c.c, c.r);
    bool drawn = false;
    EXPECT_EQ(DrawAt(c.id, false, false, 0, &drawn), c.draws) << c.what;
    EXPECT_TRUE(drawn) << c.what;
  }
}

TEST_F(TileDrawTest, NoiseSelectsTheBloodPieces) {
  struct Case {
    uint32_t h;
    Draw draw;
  };
  const Case cases[] = {{1, Drawn("Blood1", 0, 0)},
                        {4, Drawn("Blood1", 0, 0, true)},
                        {7, Drawn("Blood2", 0, 0, true)},
                        {10, Drawn("Blood2", 0, 0)}};
  for (const Case& c : cases) {
    At(ColumnWithNoise(c.h, 50), 50);
    EXPECT_EQ(DrawAt(1510), std::vector<Draw>{c.draw}) << c.h;
  }
}

TEST_F(TileDrawTest, InnerCornerStandsByItsRightEdge) {
  At(0, 0);
  // The right edge stays at 100 + 128 = 228, so the left position depends on the sprite's width.
  const int width = tiles_.CatalogueSprite("InnerCorner")->GetWidth();
  EXPECT_EQ(DrawAt(3026), std::vector<Draw>{Drawn("InnerCorner", 128 - width, 4)});
}

TEST_F(TileDrawTest, FloorOnlyDrawsOnlyFloors) {
  bool drawn = true;
  // 1500 is the first id that no longer counts as a floor: it draws nothing and returns false,
  // while 1499 falls back to the black tile and returns true.
  EXPECT_TRUE(DrawAt(1500, true, false, 0, &drawn).empty());
  EXPECT_FALSE(drawn);
  EXPECT_EQ(DrawAt(1499, true, false, 0, &drawn), std::vector<Draw>{Drawn("<black tile>", 0, 0)});
  EXPECT_TRUE(drawn);
  EXPECT_EQ(DrawAt(0, true, false, 0, &drawn), std::vector<Draw>{Drawn("<black tile>", 0, 0)});
  EXPECT_TRUE(drawn);
}

TEST_F(TileDrawTest, AnIdAboveTheRecipesDrawsItsWallSet) {
  tiles_.AddCustomWallSet(3800, TileSet::kFenceName, 3, 2);
  // Only the first id is loaded, yet 3805, five ids further into the set, finds its piece.
  ASSERT_TRUE(tiles_.LoadTile(3800));
  At(35, 0);  // variant 0
  EXPECT_EQ(DrawAt(3805), std::vector<Draw>{Drawn("Fence 1", 0, 0)});
}

TEST_F(TileDrawTest, NoShadowModeLeavesTheOrnamentsOutAndEndsWithShadowsOn) {
  At(0, 0);
  for (int32_t id : {2009, 2010, 2011, 2509, 2510, 2511}) {
    EXPECT_TRUE(DrawAt(id, false, true).empty()) << id;
    EXPECT_FALSE(NoShadowRuns);
    EXPECT_EQ(DrawAt(id).size(), 1u) << id;
  }
  EXPECT_EQ(DrawAt(3001, false, true).size(), 1u);
  EXPECT_FALSE(NoShadowRuns);
  // The draw of 3528 fails, as the error log test shows, so this covers the reset of the flag on
  // the failing path too.
  DrawAt(3528, false, true);
  EXPECT_FALSE(NoShadowRuns);
}

TEST_F(TileDrawTest, OnlyTheWaterIdsDrawTranslucent) {
  At(3, 7);
  for (int32_t id = 1; id <= TileRecipes::kLastRecipeId; ++id) {
    if (id == 3528 || !TileRecipes::Get().Find(id)) continue;
    for (const Draw& d : DrawAt(id, false, false, 1))
      EXPECT_EQ(d.translucent, id == 3 || id == 4 ? 1 : 0) << id;
  }
  // Keeps the loop above from passing only because the water drew nothing.
  EXPECT_EQ(DrawAt(3, false, false, 1).size(), 1u);
}

TEST_F(TileDrawTest, AFailingDrawLeavesOneLineInErrorLog) {
  bool drawn = false;
  // The older text must be gone afterwards: the failure replaces the file and does not append to
  // it.
  folder_.WriteHostFile("Error.Log", "older lines\r\n");
  EXPECT_TRUE(DrawAt(3528, false, false, 0, &drawn).empty());
  EXPECT_TRUE(drawn);
  EXPECT_EQ(folder_.ReadHostFile("Error.Log"), "TileSetError: 3528\r\n");
}

TEST_F(TileDrawTest, OneWorldCellPicksOneVariantWhereverTheViewStands) {
  for (int32_t id : {1, 3365, 12, 13, 1510, 3183, 3440}) {
    tiles_.Window.DrawColumn = 36;
    tiles_.Window.DrawRow = 42;
    world_.playerX = 100;
    world_.playerY = 50;
    const std::vector<Draw> first = DrawAt(id);
    tiles_.Window.DrawColumn = 30;
    tiles_.Window.DrawRow = 47;
    // Both views add up to the same world cell: 36 + 100 = 30 + 106 = 136 and 42 + 50 = 47 + 45 =
    // 92.
    world_.playerX = 106;
    world_.playerY = 45;
    EXPECT_EQ(DrawAt(id), first) << id;
  }
}

// A fixture pack without most sprites: a floor whose sprites never loaded.
class TileDrawFailureTest : public testing_support::TileSetFixture {};

// The same failing draw returns false when only floors are wanted and true otherwise, so a caller
// looking for a floor can tell that this one was not drawn.
TEST_F(TileDrawFailureTest, AFloorThatFailsLetsTheFloorSearchGoOn) {
  WritePacks();
  Configure(tiles_);
  tiles_.Create();
  EXPECT_FALSE(tiles_.DrawTile(0, 0, 12, nullptr, 0, nullptr, true,
                               tiles_.Surfaces.WorldSurface.get(), false, 0));
  EXPECT_EQ(folder_.ReadHostFile("Error.Log"), "TileSetError: 12\r\n");
  EXPECT_TRUE(tiles_.DrawTile(0, 0, 12, nullptr, 0, nullptr, false,
                              tiles_.Surfaces.WorldSurface.get(), false, 0));
}

TEST_F(TileDrawFailureTest, InnerCornerStandsByItsRightEdgeWhateverItsWidth) {
  for (uint16_t width : {40, 100}) {
    WritePacks([width](SpritePackWriter& pack) { AddRaw(pack, "InnerCorner", width, 20, 9); });
    // A fresh tile set for each width keeps the sprite of the previous pass out. The sprite is
    // loaded directly, so neither Configure nor Create is needed.
    TileSet tiles;
    tiles.SetGraphics(&graphics_);
    graphics_.LoadSprite(*tiles.CatalogueSprite("InnerCorner"), "InnerCorner");
    graphics_.draws.clear();
    tiles.DrawTile(100, 200, 3026, nullptr, 0, nullptr, false, nullptr, false, 0);
    ASSERT_EQ(graphics_.draws.size(), 1u);
    EXPECT_EQ(graphics_.draws[0].x, 100 + 128 - width);
    EXPECT_EQ(graphics_.draws[0].y, 204);
  }
}

}  // namespace
