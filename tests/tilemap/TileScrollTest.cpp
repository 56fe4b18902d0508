/*
 * Tests how the tile map scrolls by one tile: a step turns a wrapping pixel ring, and the picture
 * then glides to rest over several frames. ScrollRing is checked alone first, then through a
 * TileSet reading a map written for the test. The order of calls matters: Move makes the step and
 * holds the picture a tile back, SwapViewSurfaces hands it over, and Render advances the scroll a
 * frame at a time. A second Move before the swap is refused, so longer walks go through Step,
 * which does both. The last test walks to the edge of the loaded area, where a step reads the map
 * again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/TraceLog.h"
#include "graphics/DirectDrawDisplay.h"
#include "tests/support/InstantClock.h"
#include "tests/tilemap/TileSetFixture.h"
#include "tilemap/TileSetError.h"
#include "tools/WorldMapWriter.h"

namespace {

using Draw = testing_support::RecordingGraphics::Draw;

// The ring on its own: a step turns it a tile around its edges, and the
// shown scroll runs its frames from the old view to the resting one.
TEST(ScrollRingTest, AStepTurnsTheRingAndItsScrollComesToRest) {
  struct Case {
    int32_t dx, dy, divisor;
    int32_t ringX, ringY;
  };
  // The ring is 736 by 528 pixels, or 23 tiles of 32 by 33 tiles of 16, so a step left from 0
  // wraps to 736 - 32 = 704 and a step up to 528 - 16 = 512.
  for (const Case& c : {Case{-1, 0, 1, 704, 0}, Case{1, 1, 1, 32, 16}, Case{0, -1, 2, 0, 512}}) {
    ScrollRing ring;
    ring.SmoothSource = {48, 24, 688, 504};
    ring.Begin(c.dx, c.dy);
    ring.ScrollDivisor = c.divisor;
    ring.TurnRing(32, 16);
    ring.HoldBack();
    EXPECT_EQ(ring.RingX, c.ringX);
    EXPECT_EQ(ring.RingY, c.ringY);
    EXPECT_EQ(ring.PrevRingX, 0);
    EXPECT_EQ(ring.StepsPending, ScrollRing::kSteps);
    // Copied now because starting the scroll puts SmoothSource back to rest and makes this held
    // rectangle the first SmoothCurrent. For the step left its left edge is 48 + 32 = 80.
    const platform::Rect held = ring.SmoothSource;
    EXPECT_EQ(held.left, 48 - 32 * c.dx);
    EXPECT_EQ(held.top, 24 - 16 * c.dy);

    ring.ShowStep();
    ring.StartScroll();
    EXPECT_EQ(ring.StepsPending, 0);
    EXPECT_EQ(ring.SmoothCurrent, held);
    EXPECT_EQ(ring.SmoothSource, (platform::Rect{48, 24, 688, 504}));
    // With four steps, a divisor of 2 stretches the scroll to 8 frames.
    EXPECT_EQ(ring.FramesLeft, ScrollRing::kSteps * c.divisor);
    EXPECT_EQ(ring.LagX(), 32 * c.dx);
    while (ring.FramesLeft > 0) ring.NextFrame();
    EXPECT_EQ(ring.SmoothCurrent, ring.SmoothSource);
    EXPECT_EQ(ring.LagX(), 0);
    ring.NextFrame();  // at rest it stays there
    EXPECT_EQ(ring.SmoothCurrent, ring.SmoothSource);
  }
}

// A world of GreenGrass with a patch of EarthTile, seen from (1000, 1000)
// and handed to the presentation.
class TileScrollTest : public testing_support::TileSetFixture {
 protected:
  // A teleport here gives xPos and yPos 104, well inside the area, so single steps don't reach the
  // band where it reloads.
  static constexpr int32_t kX = 1000, kY = 1000;

  void SetUp() override {
    WritePacks();
    Configure(tiles_);
    tiles_.Create();
    tools::WorldMapWriter world(1);
    world.Fill(1300, 1000, 1310, 1010, 2);
    // The map and its tile list must be on disk before TeleportTo, which fills the area from them.
    ASSERT_TRUE(world.Write("Game Files\\WorldMap.Map"));
    ASSERT_TRUE(tools::WriteTileList("Game Files\\Map1.Dat", {1, 2}));
    tiles_.SetRandom(&random_);
    TeleportTo(kX, kY);
  }
  void TeleportTo(int32_t x, int32_t y) {
    // Step works out its target from the world's player, so the player has to stand where the
    // teleport goes.
    world_.playerX = x;
    world_.playerY = y;
    tiles_.Teleport(x, y, 0, 0);
    tiles_.SwapViewSurfaces();
  }
  // A step and its hand-over; the scroll's frames are left out.
  int32_t Step(int32_t dx, int32_t dy) {
    // Move updates the player's position itself, so repeated calls walk on. Without the swap
    // below, the step would stay pending and the next one would be refused.
    const int32_t code = tiles_.Move(world_.playerX + dx, world_.playerY + dy);
    tiles_.SwapViewSurfaces();
    return code;
  }
  // What a step must leave as it was when it is refused.
  struct Snapshot {
    // Includes the pixels of both surfaces, so a refused step that had already drawn something
    // would show up as a difference.
    int32_t xPos, yPos, playerX, playerY, moveX, moveY, steps, ringX, ringY, divisor;
    platform::Rect smooth;
    std::vector<uint8_t> ring, composed;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take() const {
    return {tiles_.Region.xPos,
            tiles_.Region.yPos,
            world_.playerX,
            world_.playerY,
            tiles_.Scroll.MoveX,
            tiles_.Scroll.MoveY,
            tiles_.Scroll.StepsPending,
            tiles_.Scroll.RingX,
            tiles_.Scroll.RingY,
            tiles_.Scroll.ScrollDivisor,
            tiles_.Scroll.SmoothSource,
            tiles_.Surfaces.WorldSurface->CopyPixels(),
            tiles_.Surfaces.ComposeSurface->CopyPixels()};
  }

  testing_support::InstantClock clock_;
};

TEST_F(TileScrollTest, AStepRightScrollsInFourFrames) {
  EXPECT_EQ(tiles_.Move(kX + 1, kY), 6);
  EXPECT_EQ(tiles_.Scroll.RingX, 32);
  EXPECT_EQ(tiles_.Scroll.RingY, 0);
  EXPECT_EQ(tiles_.Scroll.SmoothSource.left, 16);
  // The area position and the player move at once; only the picture lags behind, held at 48 - 32 =
  // 16.
  EXPECT_EQ(tiles_.Region.xPos, 105);
  EXPECT_EQ(world_.playerX, kX + 1);
  EXPECT_EQ(tiles_.Scroll.StepsPending, 4);

  tiles_.SwapViewSurfaces();
  EXPECT_EQ(tiles_.Scroll.SmoothCurrent.left, 16);
  EXPECT_EQ(tiles_.Scroll.SmoothSource.left, 48);
  EXPECT_EQ(tiles_.Scroll.StepsPending, 0);
  EXPECT_EQ(tiles_.Scroll.FramesLeft, 4);
  EXPECT_EQ(world_.facingCopies, 2);  // the teleport's swap and this one
  std::vector<int32_t> lefts;
  // The 32 pixels of the step are spread over four frames, 8 pixels each.
  for (int frame = 0; frame < 4; ++frame) {
    tiles_.Render(0);
    lefts.push_back(tiles_.Scroll.SmoothCurrent.left);
  }
  EXPECT_EQ(lefts, (std::vector<int32_t>{24, 32, 40, 48}));
  EXPECT_EQ(tiles_.Scroll.FramesLeft, 0);
  tiles_.Render(0);
  EXPECT_EQ(tiles_.Scroll.SmoothCurrent, (platform::Rect{48, 24, 688, 504}));
}

TEST_F(TileScrollTest, EveryDirectionHasItsKeypadCode) {
  struct Case {
    int32_t dx, dy, code;
  };
  const Case cases[] = {{1, 0, 6}, {-1, 0, 4}, {0, 1, 2},  {0, -1, 8},
                        {1, 1, 3}, {1, -1, 9}, {-1, 1, 1}, {-1, -1, 7}};
  // The code equals 5 + dx - 3 * dy, as on a keypad with y growing downwards: (1, -1) gives 5 + 1
  // + 3 = 9. No step and steps longer than a tile give 0 instead.
  for (const Case& c : cases) {
    EXPECT_EQ(TileSet::DirectionCode(c.dx, c.dy), c.code);
    EXPECT_EQ(Step(c.dx, c.dy), c.code) << c.dx << ", " << c.dy;
  }
  for (auto [dx, dy] : {std::pair{0, 0}, std::pair{2, 0}, std::pair{0, -2}})
    EXPECT_EQ(TileSet::DirectionCode(dx, dy), 0);
}

TEST_F(TileScrollTest, AStepLeftFromTheRingsOriginWrapsAndDrawsColumn26AtZero) {
  // Drops the draws of the teleport in SetUp, so that only those of the step are examined.
  graphics_.draws.clear();
  EXPECT_EQ(tiles_.Move(kX - 1, kY), 4);
  EXPECT_EQ(tiles_.Scroll.RingX, 704);
  EXPECT_EQ(tiles_.Scroll.PrevRingX, 0);
  // The floors of the new column: one per ring row, all at x 0.
  std::vector<int> rows;
  for (const Draw& d : graphics_.draws) {
    ASSERT_EQ(d.target, tiles_.Surfaces.WorldSurface.get());
    if (d.x == 0) rows.push_back(d.y);
  }
  // The column spans the ring's full height, 33 * 16 = 528. With the origin at 704, x 0 is the
  // next tile to its right, since 704 + 32 wraps to 0. The count is asserted because the loop
  // below indexes the rows.
  ASSERT_EQ(rows.size(), 33u);
  for (int k = 0; k < 33; ++k) EXPECT_EQ(rows[k], 16 * k);
  // A step left holds the picture back to the right, 48 + 32 = 80.
  EXPECT_EQ(tiles_.Scroll.SmoothSource.left, 80);
}

TEST_F(TileScrollTest, LongStepsAndASecondStepBeforeTheSwapChangeNothing) {
  for (auto [dx, dy] : {std::pair{0, 2}, std::pair{-2, 0}}) {
    const Snapshot before = Take();
    TraceCapture trace;
    EXPECT_THROW(tiles_.Move(kX + dx, kY + dy), TileSetError);
    EXPECT_EQ(trace.Text(), "* ERR = MovX || MovY > 1\r\n");
    EXPECT_TRUE(Take() == before) << dx << ", " << dy;
  }
  EXPECT_EQ(tiles_.Move(kX, kY + 1), 2);
  const Snapshot moved = Take();
  TraceCapture trace;
  // From the new position this would be the diagonal step 3. The 2 returned is the code of the
  // step still waiting for its swap.
  EXPECT_EQ(tiles_.Move(kX + 1, kY + 2), 2);
  EXPECT_EQ(trace.Text(), "Y'a-t-il un bug ?\r\n");
  EXPECT_TRUE(Take() == moved);
}

TEST_F(TileScrollTest, TheRingIsCopiedInOneOrFourQuadrants) {
  // A ring of distinct columns and rows: pixel (x, y) holds (x / 32 + 23 * (y / 16)) % 251.
  platform::SurfaceDesc desc;
  ASSERT_EQ(tiles_.Surfaces.WorldSurface->Lock(desc), platform::DD_OK);
  // Rows are addressed by the locked surface's pitch, which need not equal the width. The factor
  // 23 is the number of tiles in a row, so tiles are numbered in reading order before the
  // remainder fits them into a byte.
  for (uint32_t y = 0; y < 528; ++y)
    for (uint32_t x = 0; x < 736; ++x)
      desc.pixels[y * desc.pitch + x] = (x / 32 + 23 * (y / 16)) % 251;
  tiles_.Surfaces.WorldSurface->Unlock();
  const std::vector<uint8_t> ring = tiles_.Surfaces.WorldSurface->CopyPixels();

  struct Case {
    int32_t ox, oy, quadrants;
  };
  // With the origin at (0, 0) one copy covers the whole view. At (32, 16) the ring wraps on both
  // axes and splits into pieces of 704 by 512, 32 by 512, 704 by 16 and 32 by 16.
  for (const Case& c : {Case{0, 0, 1}, Case{32, 16, 4}}) {
    tiles_.Scroll.ShownRingX = c.ox;
    tiles_.Scroll.ShownRingY = c.oy;
    // The flag makes Render compose the view afresh from the ring, and Render clears it when done.
    tiles_.SetRedrawFlag();
    world_.objectPasses.clear();
    tiles_.Render(0);
    EXPECT_EQ(tiles_.Redraw.RedrawFlag.load(), 0);
    int copied = 0;
    for (const platform::Rect& r : tiles_.Scroll.WrapDest)
      copied += r.Width() > 0 && r.Height() > 0;
    EXPECT_EQ(copied, c.quadrants);
    // The fake world only records its object pass and paints nothing, so the view can be compared
    // directly with the ring.
    const std::vector<uint8_t> view = tiles_.Surfaces.ViewSurface->CopyPixels();
    // Strides of 7 and 5 share no factor with the 16 by 32 tiles, so the samples fall on varying
    // offsets within a tile while the test stays quick.
    for (int y = 0; y < 528; y += 7)
      for (int x = 0; x < 736; x += 5)
        ASSERT_EQ(view[y * 736 + x], ring[((y + c.oy) % 528) * 736 + (x + c.ox) % 736])
            << c.ox << ": " << x << ", " << y;
    using Pass = testing_support::FakeTileSetWorld::ObjectPass;
    EXPECT_EQ(world_.objectPasses.front(),
              (Pass{48, 24, false, tiles_.Surfaces.ViewSurface.get(), false}));
  }
}

TEST_F(TileScrollTest, TheObjectsStandAStepBackUntilTheyScroll) {
  world_.objectPasses.clear();
  // The step goes right and up, so the objects are composed at (48 - 32, 24 + 16) = (16, 40),
  // matching the held picture.
  tiles_.Move(kX + 1, kY - 1);
  using Pass = testing_support::FakeTileSetWorld::ObjectPass;
  EXPECT_EQ(world_.objectPasses,
            (std::vector<Pass>{{16, 40, false, tiles_.Surfaces.ComposeSurface.get(), false}}));
  tiles_.SwapViewSurfaces();
  world_.objectPasses.clear();
  // On screen the objects get the lag still to be scrolled. It starts at (32, -16) and shrinks by
  // a quarter each frame, giving (24, -12) and then (16, -8). The argument 1 arrives as the
  // walking flag.
  tiles_.Render(1);
  tiles_.Render(0);
  EXPECT_EQ(world_.objectPasses,
            (std::vector<Pass>{{24, -12, true, BackSurface.Get().get(), true},
                               {16, -8, false, BackSurface.Get().get(), true}}));
}

// The player 43 tiles short of the area's edge on each axis.
TEST_F(TileScrollTest, NearTheAreasEdgeTheAreaReloadsAroundThePlayer) {
  struct Case {
    int32_t x, y, dx, dy;
    int32_t startPos;  // xPos or yPos after the teleport
  };
  // 1215 - 128 lies 63 past a block edge, 1216 - 128 64 past one.
  const Case cases[] = {{1215, 1000, 1, 0, 191},
                        {1216, 1000, -1, 0, 64},
                        {1000, 1215, 0, 1, 191},
                        {1000, 1216, 0, -1, 64}};
  for (const Case& c : cases) {
    TeleportTo(c.x, c.y);
    // A reference to the live field, so the loop below sees each step move it.
    int32_t& pos = c.dx != 0 ? tiles_.Region.xPos : tiles_.Region.yPos;
    ASSERT_EQ(pos, c.startPos);
    // The last positions that need no reload: 22 to 233 across and 32 to 223 down. From 191 to 233
    // takes 42 steps.
    const int32_t last = c.dx > 0 ? 233 : c.dx < 0 ? 22 : c.dy > 0 ? 223 : 32;
    while (pos != last) Step(c.dx, c.dy);
    // The step past the band reloads: the file gone, it fails and is undone.
    const std::string map = folder_.HostPath("Game Files/WorldMap.Map");
    // Moving the file away proves that the earlier steps did not reload and that this one does, as
    // it can only fail by reading the map.
    std::filesystem::rename(map, map + ".away");
    const Snapshot before = Take();
    EXPECT_THROW(tiles_.Move(world_.playerX + c.dx, world_.playerY + c.dy), TileSetError);
    EXPECT_TRUE(Take() == before) << c.x << ", " << c.y;
    // The refused step left nothing pending, so the same step can be tried again once the file is
    // back.
    std::filesystem::rename(map + ".away", map);

    Step(c.dx, c.dy);
    // The area starts on a multiple of 128. The teleports show both ends of the range: 1215 - 1024
    // = 191 and 1216 - 1152 = 64.
    EXPECT_GE(pos, 64) << c.x << ", " << c.y;
    EXPECT_LE(pos, 191) << c.x << ", " << c.y;
    // The area holds the world around the player: the earth patch is where it lies.
    const int32_t ex = tiles_.Region.xPos + 1300 - world_.playerX,
                  ey = tiles_.Region.yPos + 1000 - world_.playerY;
    // xPos - playerX is minus the world column where the area begins, which turns world (1300,
    // 1000) into an area cell. The patch is skipped when it lies outside the loaded 256 by 256
    // cells.
    if (ex >= 0 && ex < 256 && ey >= 0 && ey < 256) {
      EXPECT_EQ(tiles_.Region.Area[ey * 256 + ex], 2) << c.x << ", " << c.y;
    }
  }
}

}  // namespace
