/*
 * Checks wall sets: the fence found at id 3184 after Create, and sets registered by hand with
 * AddCustomWallSet. An id's role is its distance from the set's base: 0 to 9 are corners, borders
 * and plain pieces, 10 to 13 draw nothing, and from 14 on each exception kind takes two ids, one
 * dark and one normal. The fixture creates the tile set and picks the fence out of the id table;
 * its sprites must be loaded before a draw, and the recording graphics then tells what was loaded
 * and drawn. The limit tests work on a bare TileSet and check that a refused set leaves no trace
 * in the tables.
 */
#include <gtest/gtest.h>

#include "core/TraceLog.h"
#include "tests/tilemap/TileSetFixture.h"
#include "tilemap/TileSetError.h"

namespace {

using Draw = testing_support::RecordingGraphics::Draw;

class CustomWallSetTest : public testing_support::TileSetFixture {
 protected:
  // The fence can be looked up once Create has filled the wall tables, so the order matters. A
  // failed ASSERT in SetUp makes GoogleTest skip the test body, which keeps the tests from using a
  // null fence_.
  void SetUp() override {
    WritePacks();
    Configure(tiles_);
    tiles_.Create();
    fence_ = tiles_.Walls.CustomWallSets[3184];
    ASSERT_NE(fence_, nullptr);
  }
  CustomWallSet* fence_ = nullptr;
};

TEST_F(CustomWallSetTest, TheFenceOwnsItsTenPiecesAndTwoExceptionKinds) {
  for (int32_t id = 0; id < TileSet::kTileIds; ++id) {
    // Counted from the base 3184 these are roles 0 to 9 and 14 to 17, two ids for each of the two
    // kinds. The ids between, 3194 to 3197, must stay null.
    const bool fence = (id >= 3184 && id <= 3193) || (id >= 3198 && id <= 3201);
    EXPECT_EQ(tiles_.Walls.CustomWallSets[id], fence ? fence_ : nullptr) << id;
  }
  EXPECT_EQ(fence_->Name(), "Fence");
  EXPECT_EQ(fence_->Variants(), 3);
  EXPECT_EQ(fence_->Kinds(), 2);
  EXPECT_EQ(tiles_.Walls.WallSetCount, 1);
  // A set advances the count of every group, even of kinds it lacks, so its index is the same in
  // all of them.
  for (int32_t count : tiles_.Walls.WallGroupCounts) EXPECT_EQ(count, 1);
  // Slots of the exception kinds the fence lacks stay empty.
  EXPECT_TRUE(tiles_.Walls.WallGroupSlots[CustomWallSet::kException2Dark][0]);
  EXPECT_FALSE(tiles_.Walls.WallGroupSlots[CustomWallSet::kException3][0]);
}

TEST_F(CustomWallSetTest, LoadingTheFenceLoadsItsTwentySixSpritesInOrderOnce) {
  const std::vector<std::string> expected = {"FenceCorner",
                                             "FenceCorner2",
                                             "FenceCornerN",
                                             "FenceCornerV",
                                             "FenceBorder1 1",
                                             "FenceBorder2 1",
                                             "FenceBorder1Dark 1",
                                             "FenceBorder2Dark 1",
                                             "Fence 1",
                                             "Fence 2",
                                             "Fence 3",
                                             "FenceDark 1",
                                             "FenceDark 2",
                                             "FenceDark 3",
                                             "FenceException1 1",
                                             "FenceException1 2",
                                             "FenceException1 3",
                                             "FenceException1Dark 1",
                                             "FenceException1Dark 2",
                                             "FenceException1Dark 3",
                                             "FenceException2 1",
                                             "FenceException2 2",
                                             "FenceException2 3",
                                             "FenceException2Dark 1",
                                             "FenceException2Dark 2",
                                             "FenceException2Dark 3"};
  // One exception id is enough to load the whole set: 4 corners, 4 borders, 3 + 3 plain pieces and
  // 2 kinds x 2 shades x 3 variants make 26.
  EXPECT_TRUE(tiles_.LoadTile(3198));
  EXPECT_EQ(graphics_.loads, expected);
  graphics_.loads.clear();
  // The recorder lists a name when its slot was empty before, so an empty list means that neither
  // call filled a slot again.
  fence_->Load();
  EXPECT_TRUE(tiles_.LoadTile(3184));
  EXPECT_TRUE(graphics_.loads.empty());
}

TEST_F(CustomWallSetTest, EachRoleDrawsItsPieceAtItsOffsetAndVariant) {
  fence_->Load();
  struct Case {
    int32_t id;
    int32_t playerX;
    int32_t column;
    Draw draw;
  };
  // Variant: (player x + column - 35) mod 3, never negative.
  const Case cases[] = {
      {3184, 0, 36, {"FenceCornerN", 100 - 32, 50 + 16}},
      {3185, 0, 36, {"FenceCorner", 100, 50 - 16}},
      {3186, 0, 36, {"FenceCorner2", 100 - 32, 50 - 16}},
      {3187, 0, 36, {"FenceCornerV", 100 - 32, 50 - 16}},
      {3189, 9, 36, {"Fence 2", 100, 50}},
      {3189, 0, 35, {"Fence 1", 100, 50}},
      {3189, 0, 34, {"Fence 3", 100, 50}},
      {3188, 20, 29, {"FenceDark 3", 100, 50}},
      {3190, 0, 36, {"FenceBorder2Dark 1", 100, 50}},
      {3191, 0, 36, {"FenceBorder2 1", 100, 50}},
      {3192, 0, 36, {"FenceBorder1 1", 100, 50}},
      {3193, 0, 36, {"FenceBorder1Dark 1", 100, 50}},
      {3198, 0, 36, {"FenceException1Dark 2", 100, 50}},
      {3199, 0, 37, {"FenceException1 3", 100, 50}},
      {3200, 0, 35, {"FenceException2Dark 1", 100, 50}},
      {3201, 0, 35, {"FenceException2 1", 100, 50}},
  };
  // With the player at 9, column 36 gives 10, remainder 1, hence "Fence 2"; with the player at 0,
  // column 34 gives -1, which wraps to 2, hence "Fence 3". Corners and borders have one piece each
  // and keep it whatever the column.
  for (const Case& c : cases) {
    graphics_.draws.clear();
    world_.playerX = c.playerX;
    fence_->Draw(c.id, 100, 50, nullptr, 0, nullptr, tiles_.Surfaces.WorldSurface.get(), c.column);
    // The table leaves the target null, so it is filled in before the whole record is compared.
    // That comparison also demands an unmirrored draw with translucent 0.
    Draw expected = c.draw;
    expected.target = tiles_.Surfaces.WorldSurface.get();
    EXPECT_EQ(graphics_.draws, std::vector<Draw>{expected}) << c.id << " " << c.column;
  }
  // Roles 10 to 13 draw nothing and give the role back.
  graphics_.draws.clear();
  // 3196 - 3184 = 12.
  EXPECT_EQ(fence_->Draw(3196, 0, 0, nullptr, 0, nullptr, tiles_.Surfaces.WorldSurface.get(), 36),
            12);
  EXPECT_TRUE(graphics_.draws.empty());
}

TEST_F(CustomWallSetTest, APieceNeverLoadedFailsItsDraw) {
  // No Load comes before this draw, so the slot of role 1 holds no sprite.
  EXPECT_THROW(
      fence_->Draw(3185, 0, 0, nullptr, 0, nullptr, tiles_.Surfaces.WorldSurface.get(), 36),
      TileSetError);
}

TEST(CustomWallSetLimitTest, NineSetsFitAndATenthIsRefusedBeforeItRegistersAnything) {
  TileSet tiles;
  // Bases 30 apart keep the sets from sharing ids, as a set of five kinds spans 24. The counts run
  // through 1 to 3 variants and 0 to 5 kinds, all accepted.
  for (int32_t n = 0; n < 9; ++n)
    tiles.AddCustomWallSet(100 + 30 * n, "Set" + std::to_string(n), 1 + n % 3, n % 6);
  EXPECT_EQ(tiles.Walls.WallSetCount, 9);
  const auto sets = tiles.Walls.CustomWallSets;
  const auto counts = tiles.Walls.WallGroupCounts;
  TraceCapture trace;
  EXPECT_THROW(tiles.AddCustomWallSet(1000, "Tenth", 3, 5), TileSetError);
  EXPECT_EQ(trace.Text(), "NOT ENOUGH CUSTOM [10, 10, 10]\r\n");
  EXPECT_EQ(tiles.Walls.CustomWallSets, sets);
  EXPECT_EQ(tiles.Walls.WallGroupCounts, counts);
  EXPECT_EQ(tiles.Walls.WallSetCount, 9);
  EXPECT_EQ(tiles.Walls.WallSetList.size(), 9u);
  // The nine sets hold indices 0 to 8; index 9 would be the tenth's.
  for (const auto& group : tiles.Walls.WallGroupSlots) EXPECT_FALSE(group[9]);
}

TEST(CustomWallSetLimitTest, BadCountsAndIdsBeyondTheTableAreRefused) {
  TileSet tiles;
  EXPECT_THROW(tiles.AddCustomWallSet(100, "NoVariant", 0, 1), TileSetError);
  EXPECT_THROW(tiles.AddCustomWallSet(100, "FourVariants", 4, 1), TileSetError);
  EXPECT_THROW(tiles.AddCustomWallSet(100, "SixKinds", 2, 6), TileSetError);
  EXPECT_THROW(tiles.AddCustomWallSet(-1, "Negative", 2, 0), TileSetError);
  // Five kinds make the highest id 4073 + 23 = 4096, one past the last id of the table.
  EXPECT_THROW(tiles.AddCustomWallSet(4073, "PastTheEnd", 2, 5), TileSetError);
  EXPECT_EQ(tiles.Walls.WallSetCount, 0);
  // The last base whose highest id still fits.
  tiles.AddCustomWallSet(4086, "AtTheEnd", 2, 0);
  // Without exception kinds the highest id is the base + 9, here 4095.
  EXPECT_NE(tiles.Walls.CustomWallSets[4095], nullptr);
  EXPECT_EQ(tiles.Walls.WallGroupCounts[CustomWallSet::kException5Dark], 1);
}

}  // namespace
