#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/DirectDrawDisplay.h"
#include "tests/support/InstantClock.h"
#include "tests/support/demo/DemoFiles.h"
#include "tests/tilemap/TileSetFixture.h"
#include "tools/DemoArt.h"
#include "tools/DemoWorld.h"

namespace {

constexpr tools::DemoStart kStart = tools::kDemoStarts[0];
// An index no demo sprite draws.
constexpr uint8_t kUnusedIndex = 254;

struct Step {
  int32_t dx, dy;
};
constexpr Step kDirections[] = {{1, 0}, {-1, 0}, {0, 1},  {0, -1},
                                {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// The pixels of `surface` inside `r`, row after row.
std::vector<uint8_t> Region(const platform::VideoSurface& surface, const platform::Rect& r) {
  const std::vector<uint8_t> all = surface.CopyPixels();
  std::vector<uint8_t> out;
  for (int32_t y = r.top; y < r.bottom; ++y)
    out.insert(out.end(), all.begin() + y * surface.Width() + r.left,
               all.begin() + y * surface.Width() + r.right);
  return out;
}

// The demo surface walked by one tile set, each step checked against a
// second one composing the same place afresh. Neither has a world model:
// each keeps only the player's tile.
class TileWalkTest : public testing_support::TileSetFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::WriteDemoSpritePacks());
    ASSERT_TRUE(testing_support::WriteDemoWorlds());
    TheSpritePack.Reset();
    for (TileSet* tiles : {&tiles_, &fresh_}) {
      Configure(*tiles);
      tiles->Create();
      tiles->SetRandom(&random_);
      tiles->SetGraphics(nullptr);
      tiles->AttachWorld(nullptr);
    }
  }
  static void TeleportTo(TileSet& tiles, int32_t x, int32_t y) {
    tiles.WorldModel().SetPlayerPosition(x, y);
    tiles.Teleport(x, y, 0, 0);
    tiles.SwapViewSurfaces();
  }
  // One step of the walker, checked: the composed view against a fresh
  // composition over what any frame of its scroll shows, and the back
  // surface after the scroll against the fresh view's frame.
  void CheckedStep(const Step& s) {
    TileSet& walker = tiles_;
    const int32_t x = walker.WorldModel().PlayerX() + s.dx,
                  y = walker.WorldModel().PlayerY() + s.dy;
    walker.Move(x, y);
    fresh_.WorldModel().SetPlayerPosition(x, y);
    fresh_.Teleport(x, y, 0, 0);
    const platform::Rect rest{48, 24, 688, 504};
    const platform::Rect& from = walker.Scroll.SmoothSource;
    const platform::Rect shown{std::min(from.left, rest.left), std::min(from.top, rest.top),
                               std::max(from.right, rest.right),
                               std::max(from.bottom, rest.bottom)};
    ASSERT_EQ(Region(*walker.Surfaces.ComposeSurface, shown),
              Region(*fresh_.Surfaces.ComposeSurface, shown))
        << "the step (" << s.dx << ", " << s.dy << ") to " << x << ", " << y;

    walker.SwapViewSurfaces();
    for (int frame = 0; frame < 4; ++frame) walker.Render(0);
    const std::vector<uint8_t> walked = BackSurface.Get()->CopyPixels();
    fresh_.SwapViewSurfaces();
    fresh_.Render(0);
    ASSERT_EQ(walked, BackSurface.Get()->CopyPixels()) << "the frame at " << x << ", " << y;
  }

  testing_support::InstantClock clock_;
  TileSet fresh_;
};

TEST_F(TileWalkTest, AStepInEveryDirectionShowsWhatAFreshCompositionShows) {
  for (const Step& s : kDirections) {
    TeleportTo(tiles_, kStart.x, kStart.y);
    CheckedStep(s);
  }
}

TEST_F(TileWalkTest, ALongWalkAcrossAreaReloadsShowsWhatAFreshCompositionShows) {
  TeleportTo(tiles_, kStart.x, kStart.y);
  // The start lies at area cell (182, 70): up and right crosses both reloads.
  std::vector<Step> walk(60, Step{1, -1});
  for (const Step& s : kDirections) walk.insert(walk.end(), 11, s);
  walk.resize(150, Step{0, 1});
  int reloadsX = 0, reloadsY = 0;
  for (const Step& s : walk) {
    const int32_t x = tiles_.Region.xPos, y = tiles_.Region.yPos;
    CheckedStep(s);
    if (HasFatalFailure()) return;
    reloadsX += tiles_.Region.xPos != x + s.dx;
    reloadsY += tiles_.Region.yPos != y + s.dy;
  }
  EXPECT_GE(reloadsX, 1);
  EXPECT_GE(reloadsY, 1);
}

// Where a step may draw in the ring: the new row (and the row above it when
// moving up) and the new column, all the width or height of the ring.
bool InStrips(const TileSet& tiles, int32_t x, int32_t y) {
  if (tiles.Scroll.MoveY != 0) {
    const int32_t top =
        tiles.Scroll.MoveY > 0 ? tiles.Scroll.PrevRingY : tiles.Scroll.PrevRingY - 16;
    const int32_t rows = tiles.Scroll.MoveY > 0 ? 16 : 32;
    if ((y - top + 528) % 528 < rows) return true;
  }
  return tiles.Scroll.MoveX != 0 && (x - tiles.Scroll.PrevRingX + 736) % 736 < 32;
}

TEST_F(TileWalkTest, AStepDrawsOnlyTheStripsItUncovers) {
  for (const Step& s : kDirections) {
    TeleportTo(tiles_, kStart.x, kStart.y);
    const std::vector<uint8_t> composed = tiles_.Surfaces.ComposeSurface->CopyPixels();
    ASSERT_EQ(std::count(composed.begin(), composed.end(), kUnusedIndex), 0);
    // A step from a shifted ring, so that the strips wrap around its edges.
    tiles_.Move(kStart.x - s.dx, kStart.y - s.dy);
    tiles_.SwapViewSurfaces();
    ASSERT_EQ(tiles_.Surfaces.WorldSurface->ColorFill(nullptr, kUnusedIndex), platform::DD_OK);
    tiles_.Move(kStart.x, kStart.y);
    const std::vector<uint8_t> ring = tiles_.Surfaces.WorldSurface->CopyPixels();
    int inside = 0;
    for (int32_t y = 0; y < 528; ++y)
      for (int32_t x = 0; x < 736; ++x) {
        if (ring[y * 736 + x] == kUnusedIndex) continue;
        ASSERT_TRUE(InStrips(tiles_, x, y))
            << s.dx << ", " << s.dy << " drew at " << x << ", " << y;
        ++inside;
      }
    EXPECT_GT(inside, 16 * 32) << s.dx << ", " << s.dy;
  }
}

}  // namespace
