/*
 * Tests the life of a tile set around its drawing: configuration, Create and its failures, the
 * lock, the redraw flag, the list of world files and the view sizes. Sizes and files are
 * configured first, then Create loads sprites and makes buffers and surfaces from them. When
 * Create fails it throws and leaves the set empty, which the failure tests check field by field.
 * Sprite packs come from the fixture, or are written short on purpose to provoke a failure.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/ThreadTimeStats.h"
#include "platform/threads/Thread.h"
#include "tests/support/Eventually.h"
#include "tests/support/InstantClock.h"
#include "tests/support/VideoFaults.h"
#include "tests/tilemap/TileSetFixture.h"
#include "tilemap/TileSetError.h"

namespace {

using testing_support::TileSetFixture;

class TileSetTest : public TileSetFixture {};

TEST_F(TileSetTest, CreateAfterTheStartUpConfigurationMakesBuffersSurfacesAndTexts) {
  WritePacks();
  Configure(tiles_);
  // The start-up passes 20 by 30, and the setter stores one more each way.
  EXPECT_EQ(world_.viewSizes, (std::vector<std::pair<int32_t, int32_t>>{{21, 31}}));
  EXPECT_EQ(tiles_.Geometry.ViewWidth, 21);
  EXPECT_EQ(tiles_.Geometry.ShownHeight, 31);
  ASSERT_NO_THROW(tiles_.Create());

  // The buffer has 71 columns and 81 rows, 50 more each way than the 21 by 31 view, and 71 * 81 =
  // 5751.
  EXPECT_EQ(tiles_.Window.VisibleCount, 5751u);
  ASSERT_TRUE(tiles_.Window.VisibleIds);
  ASSERT_TRUE(tiles_.Region.Area);
  const platform::SurfacePtr surfaces[] = {
      tiles_.Surfaces.ComposeSurface, tiles_.Surfaces.ViewSurface, tiles_.Surfaces.WorldSurface};
  for (const platform::SurfacePtr& s : surfaces) {
    ASSERT_TRUE(s);
    // Two tiles more than the view each way: 23 * 32 = 736 and 33 * 16 = 528.
    EXPECT_EQ(s->Width(), 736u);
    EXPECT_EQ(s->Height(), 528u);
  }
  EXPECT_NE(surfaces[0], surfaces[1]);
  EXPECT_NE(surfaces[1], surfaces[2]);
  EXPECT_EQ(tiles_.Art.BarLabels, (std::array<std::string, 3>{"Text 156", "Text 157", "Text 158"}));
  EXPECT_EQ(tiles_.Art.BlackTile.GetWidth(), 32);
  for (const Sprite& panel : tiles_.Art.PanelSprites) EXPECT_EQ(panel.GetWidth(), 8);
  EXPECT_EQ(tiles_.Art.TileLoaders[20]->kind, TileLoader::Kind::BlackTile);
  // The table entry for a tile id points at the very set that WallSetList owns, not at a copy.
  EXPECT_EQ(tiles_.Walls.CustomWallSets[3184], tiles_.Walls.WallSetList[0].get());
  // Nothing but the tile map's own sprites is loaded yet.
  EXPECT_TRUE(graphics_.loads.empty());
  // A set that is already created refuses a second Create.
  EXPECT_THROW(tiles_.Create(), TileSetError);
}

TEST_F(TileSetTest, AZeroViewOrAreaSizeThrowsAndAllocatesNothing) {
  WritePacks();
  struct Case {
    int8_t viewWidth, viewHeight;
    int16_t areaWidth, areaHeight;
  };
  // SetViewSize adds one, so -1 is what yields a view size of zero. The area sizes are stored as
  // given, so there the zero is passed directly.
  const Case cases[] = {{-1, 30, 256, 256}, {20, -1, 256, 256}, {20, 30, 0, 256}, {20, 30, 256, 0}};
  for (const Case& c : cases) {
    TileSet tiles;
    tiles.SetTileSize(32, 16);
    tiles.SetViewSize(c.viewWidth, c.viewHeight);
    tiles.SetBufferSize(c.areaWidth, c.areaHeight);
    EXPECT_THROW(tiles.Create(), TileSetError);
    EXPECT_FALSE(tiles.Window.VisibleIds);
    EXPECT_FALSE(tiles.Region.Area);
    EXPECT_EQ(tiles.Window.VisibleCount, 0u);
    EXPECT_FALSE(tiles.Surfaces.WorldSurface);
    // Packs that would load are on disk, so empty loaders, walls and black tile show that nothing
    // of them was kept.
    EXPECT_EQ(tiles.Art.TileLoaders[1], nullptr);
    EXPECT_EQ(tiles.Walls.WallSetCount, 0);
    EXPECT_FALSE(tiles.Art.BlackTile.GetSurface());
  }
}

TEST_F(TileSetTest, ASurfaceTheDisplayRefusesEndsTheGameAndCreateThrows) {
  WritePacks();
  Configure(tiles_);
  platform::ScopedVideoFaults faults;
  // The packs and configuration are good, so the refused surface is the only reason for Create to
  // fail.
  faults.FailNext(platform::VideoCall::CreateSurface, platform::DDERR_OUTOFMEMORY, 1);
  EXPECT_THROW(tiles_.Create(), TileSetError);
  // The failure is reported twice: the quit routine gets text 154 for the player, and the caller
  // gets the exception.
  EXPECT_EQ(TheThreadControl.ExitMessage(), "Text 154");
  EXPECT_FALSE(tiles_.IsCreated());
  EXPECT_FALSE(tiles_.Surfaces.ComposeSurface);
  EXPECT_FALSE(tiles_.Window.VisibleIds);
}

TEST_F(TileSetTest, AMissingPanelSpriteThrowsAndLeavesNothingLoaded) {
  SpritePackWriter pack;
  // Black Tile is the only sprite present, so loading gets past it and fails at the panel sprites.
  // The other packs are written empty so that their files exist.
  AddRaw(pack, "Black Tile", 32, 16, 0);
  EXPECT_TRUE(platform::CreateGameFolder("Game Files"));
  EXPECT_TRUE(pack.Write(SpritePack::kFileNames[0]));
  for (int f = 1; f < SpritePack::kFileCount; ++f)
    EXPECT_TRUE(SpritePackWriter().Write(SpritePack::kFileNames[f]));
  TheSpritePack.Reset();
  Configure(tiles_);
  EXPECT_ANY_THROW(tiles_.Create());
  // The black tile could be loaded, so finding it without a surface shows that the failed Create
  // let it go again.
  EXPECT_FALSE(tiles_.Art.BlackTile.GetSurface());
  EXPECT_EQ(tiles_.Art.TileLoaders[20], nullptr);
  EXPECT_EQ(tiles_.Walls.WallSetCount, 0);
  EXPECT_FALSE(tiles_.Surfaces.WorldSurface);
}

TEST_F(TileSetTest, TheNoiseTableIsFixedAndLiesInOneToEleven) {
  const TileSet other;
  const std::array<uint16_t, 8> first = {8, 4, 1, 9, 2, 5, 9, 7};
  // Pinning the first values catches a changed sequence, which the range check alone would miss.
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(tiles_.NoiseTable.values[i], first[i]);
  for (uint16_t v : tiles_.NoiseTable.values) {
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 11);
  }
  EXPECT_EQ(tiles_.NoiseTable.values, other.NoiseTable.values);
  EXPECT_EQ(tiles_.NoiseTable.minimum, 1u);
  // The limit is exclusive: a minimum of 1 and a limit of 12 give values from 1 to 11.
  EXPECT_EQ(tiles_.NoiseTable.limit, 12u);
}

TEST_F(TileSetTest, TheLockIsRecursiveAndKeepsOtherThreadsOut) {
  tiles_.Lock(1);
  // The same thread enters twice, so it must also leave twice before another thread gets in.
  tiles_.Lock(2);
  std::atomic<bool> entered{false};
  platform::Thread other;
  other.Start([&] {
    tiles_.Lock(3);
    entered = true;
    tiles_.Unlock(3);
  });
  // Gives the other thread real time to reach its Lock. If it starts late the flag is still false,
  // so slowness cannot fail this check.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(entered.load());
  tiles_.Unlock(2);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // One of the two locks is still held, so the other thread must go on waiting.
  EXPECT_FALSE(entered.load());
  tiles_.Unlock(1);
  EXPECT_TRUE(testing_support::Eventually([&] { return entered.load(); }));
  // The thread's function refers to locals of this test, so it has to end before they do.
  other.Join();
}

TEST_F(TileSetTest, WithStatisticsOnEachLockCountsOneHitInItsSection) {
  testing_support::InstantClock clock;
  const uint32_t self = platform::CurrentThreadId();
  TheThreadTimeStats.Enable();
  // The statistics are shared by the whole process and kept per thread and section, with the
  // lock's tag as the section. Comparing with the earlier values keeps other tests' locks out of
  // the result.
  const uint64_t before = TheThreadTimeStats.SectionHits(self, 9);
  const double heldBefore = TheThreadTimeStats.SectionSeconds(self, 9);
  tiles_.Lock(9);
  // Five milliseconds on the test clock while the lock is held must appear as 0.005 seconds.
  clock.Sleep(5);
  tiles_.Unlock(9);
  TheThreadTimeStats.Disable();
  EXPECT_EQ(TheThreadTimeStats.SectionHits(self, 9), before + 1);
  EXPECT_NEAR(TheThreadTimeStats.SectionSeconds(self, 9) - heldBefore, 0.005, 1e-6);
}

TEST_F(TileSetTest, SaveFlagRestoresTheRedrawFlagThatRestoreFlagKept) {
  for (uint8_t start : {0, 1}) {
    tiles_.Redraw.RedrawFlag = start;
    // The names run opposite to the effect: RestoreFlag stores the current flag and SaveFlag puts
    // it back. Starting from 0, the flag goes 0, 1, 0.
    tiles_.RestoreFlag();
    tiles_.SetRedrawFlag();
    EXPECT_EQ(tiles_.Redraw.RedrawFlag.load(), 1);
    tiles_.SaveFlag();
    EXPECT_EQ(tiles_.Redraw.RedrawFlag.load(), start);
  }
}

TEST_F(TileSetTest, WorldFilesBeyondTheCountAreRefused) {
  Configure(tiles_);
  // The start-up has already filled all three places, so a fourth file is turned away with false
  // and the list stays as it was.
  EXPECT_FALSE(tiles_.AddWorldFile("Game Files\\Extra.Map"));
  EXPECT_EQ(tiles_.Maps.WorldFileCount, 3);
  EXPECT_EQ(tiles_.Maps.WorldFiles,
            (std::vector<std::string>{"Game Files\\WorldMap.Map", "Game Files\\DungeonMap.Map",
                                      "Game Files\\CavernMap.Map"}));
  // Setting the limit also empties the list. WorldFileCount counts the files added so far, so it
  // reads 0 here and not 1.
  tiles_.SetWorldFileCount(1);
  EXPECT_EQ(tiles_.Maps.WorldFileCount, 0);
  EXPECT_TRUE(tiles_.AddWorldFile("A"));
  EXPECT_FALSE(tiles_.AddWorldFile("B"));
  EXPECT_EQ(tiles_.Maps.WorldFiles, std::vector<std::string>{"A"});
}

TEST_F(TileSetTest, AShownViewSizeMovesTheRestingSourceAndScreen) {
  Configure(tiles_);
  tiles_.SetShownViewSize(18, 26);
  EXPECT_EQ(tiles_.Geometry.ShownWidth, 19);
  EXPECT_EQ(tiles_.Geometry.ShownHeight, 27);
  // Only the shown size shrinks; the view that the buffers are sized by keeps its 21 columns.
  EXPECT_EQ(tiles_.Geometry.ViewWidth, 21);
  EXPECT_EQ(world_.viewSizes.back(), (std::pair<int32_t, int32_t>{19, 27}));
  // The rectangles use the sizes as passed, without the added one: 18 * 32 = 576 and 26 * 16 =
  // 416, with the source starting at (48, 24) and so ending at (624, 440).
  EXPECT_EQ(tiles_.Scroll.SmoothSource, (platform::Rect{48, 24, 624, 440}));
  EXPECT_EQ(tiles_.Surfaces.ScreenRect, (platform::Rect{0, 0, 576, 416}));
  // The full size gives the rectangles of the whole view.
  tiles_.SetShownViewSize(20, 30);
  EXPECT_EQ(tiles_.Scroll.SmoothSource, (platform::Rect{48, 24, 688, 504}));
  EXPECT_EQ(tiles_.Surfaces.ScreenRect, (platform::Rect{0, 0, 640, 480}));
}

}  // namespace
