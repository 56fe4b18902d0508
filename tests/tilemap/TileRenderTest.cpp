/*
 * Renders whole frames of a small world and checks the pixels of the back surface. SetUp writes
 * packs and a map, hands in fonts and the highlight sign, then teleports and swaps the view
 * surfaces so that a first frame can be drawn. The tests change the player's bars, the fade, the
 * highlights or the configuration, call Frame, and compare the result with a plain frame, usually
 * inside and outside a rectangle. The water test looks at recorded draws instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ClientConfig.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/PaletteFader.h"
#include "graphics/text/TextFont.h"
#include "platform/text/FontLibrary.h"
#include "tests/support/InstantClock.h"
#include "tests/tilemap/TileSetFixture.h"
#include "tools/WorldMapWriter.h"

namespace {

using Draw = testing_support::RecordingGraphics::Draw;

platform::FontDescription Face(int height) {
  platform::FontDescription d;
  d.faceName = "Arial";
  d.height = height;
  return d;
}

// A view of GreenGrass at rest on the back surface, with fonts and the
// highlight sign handed in as the start-up hands in its own.
class TileRenderTest : public testing_support::TileSetFixture {
 protected:
  static constexpr int32_t kX = 1000, kY = 1000;

  void SetUp() override {
    WritePacks([](SpritePackWriter& pack) {
      const TerrainGrid& water = TileCatalogue::Grids()[TileCatalogue::FindGrid("Water")];
      for (int r = 1; r <= water.rows; ++r)
        for (int c = 1; c <= water.columns; ++c) AddRaw(pack, water.SpriteName(c, r), 32, 16, 60);
    });
    Configure(tiles_);
    tiles_.Create();
    tools::WorldMapWriter world(1);
    // The player's cell is column 36, row 42 of the view buffer, so these two cells land at (38,
    // 41) and (27, 54), where the water test expects them.
    world.Set(kX + 2, kY - 1, 2);
    world.Set(kX - 9, kY + 12, 2);
    ASSERT_TRUE(world.Write("Game Files\\WorldMap.Map"));
    ASSERT_TRUE(tools::WriteTileList("Game Files\\Map1.Dat", {1, 2, 4}));
    tiles_.SetRandom(&random_);
    large_.Create();
    small_.Create();
    // The 24 by 20 sign fits exactly into the bottom right corner that the highlight test
    // measures. One solid colour makes each of its pixels countable.
    ASSERT_TRUE(cursor_.Create(24, 20, 1, 0, 0, 0, 0, 0));
    cursor_.GetSurface()->ColorFill(nullptr, 250);
    tiles_.SetFrameArt(&large_, &small_, &cursor_);
    world_.playerX = kX;
    world_.playerY = kY;
    // The last argument 0 asks for no fade-in; the fade tests teleport again with 1.
    tiles_.Teleport(kX, kY, 0, 0);
    tiles_.SwapViewSurfaces();
  }
  // The configuration is global, so the debug mode one test turns on would otherwise carry over
  // into the next.
  void TearDown() override { TheClientConfig.ResetForTest(); }

  std::vector<uint8_t> Frame() {
    tiles_.Render(0);
    return BackSurface.Get()->CopyPixels();
  }
  static uint8_t At(const std::vector<uint8_t>& frame, int x, int y) { return frame[y * 640 + x]; }
  // Pixels that differ between two frames inside {x0, y0, x1, y1}, and outside it.
  static std::pair<int, int> Differences(const std::vector<uint8_t>& a,
                                         const std::vector<uint8_t>& b, platform::Rect r) {
    // The right and bottom edges are exclusive. The conditional below selects one of the two
    // counters itself, and the increment acts on that one.
    int inside = 0, outside = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        if (At(a, x, y) == At(b, x, y)) continue;
        const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        ++(in ? inside : outside);
      }
    return {inside, outside};
  }

  testing_support::InstantClock clock_;
  // Members are built in the order they are declared, so the font library must stand before the
  // two fonts; it also outlives them. Its fixed metrics keep the text areas in these tests
  // predictable.
  platform::ScopedFontLibrary fonts_{platform::FontLibrary::Glyphs::FixedMetrics};
  TextFont large_{Face(32)};
  TextFont small_{Face(14)};
  Sprite cursor_;
};

TEST_F(TileRenderTest, TheBarsFillTheirSixthsColour) {
  // At 100 the fade-in counts as finished; below that the bars are not drawn.
  tiles_.Fade.FadeLevel = 100;
  struct Case {
    const char* what;
    int32_t bar;  // 0 hit points, 1 mana, 2 experience
    int64_t value, maximum;
    int filled;
    uint8_t colour;
  };
  // The filled width is value * 91 / maximum rounded down: 50 of 100 gives 45.5 and so 45, and 3
  // of 4 thousand million gives 68.25 and so 68. That last pair does not fit in 32 bits. More than
  // the maximum stops at 91, and a maximum of 0 leaves the bar empty. In the last column 91 is the
  // colour of the empty part, which only happens to equal the width.
  const Case cases[] = {
      {"0 of 100", 0, 0, 100, 0, 91},
      {"50 of 100", 0, 50, 100, 45, 223},
      {"100 of 100", 0, 100, 100, 91, 28},
      {"150 of 100", 0, 150, 100, 91, 28},
      {"of a maximum 0", 1, 50, 0, 0, 91},
      {"mana 10 of 100", 1, 10, 100, 9, 18},
      {"3,000,000,000 of 4,000,000,000", 2, 3000000000, 4000000000, 68, 105},
  };
  for (const Case& c : cases) {
    TileSetPlayerBars& bars = world_.bars;
    // Clears the other bars, so that each case has a single bar with a maximum.
    bars = {};
    if (c.bar == 0)
      bars.hitPoints = static_cast<int32_t>(c.value),
      bars.maxHitPoints = static_cast<int32_t>(c.maximum);
    if (c.bar == 1)
      bars.mana = static_cast<int32_t>(c.value), bars.maxMana = static_cast<int32_t>(c.maximum);
    if (c.bar == 2) bars.experience = c.value, bars.nextLevelExperience = c.maximum;
    const std::vector<uint8_t> frame = Frame();
    const int left = TileSet::kBarLeft[static_cast<size_t>(c.bar)];
    for (int y = 14; y < 21; ++y)
      for (int x = 0; x < 91; ++x)
        ASSERT_EQ(At(frame, left + x, y), x < c.filled ? c.colour : 91)
            << c.what << " at " << x << ", " << y;
  }
}

TEST_F(TileRenderTest, TheHelpHintShowsBelowExperience200) {
  tiles_.Fade.FadeLevel = 100;
  // No level span: the experience bar stays empty whatever the experience.
  world_.bars.experience = 200;
  const std::vector<uint8_t> at200 = Frame();
  world_.bars.experience = 5000;
  // Any value from 200 on must give the same picture, which also proves that the bar does not move
  // during this test.
  EXPECT_EQ(Frame(), at200);
  world_.bars.experience = 199;
  const auto [inside, outside] = Differences(Frame(), at200, {522, 22, 640, 480});
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);
}

TEST_F(TileRenderTest, TheFadeInRisesByNineAndTheBarsComeWhenItEnds) {
  world_.bars.hitPoints = world_.bars.maxHitPoints = 100;
  // Hit points are already set, yet this frame has no bars, as the setup's teleport leaves the
  // fade level below 100. That makes it the picture to expect during the fade.
  const std::vector<uint8_t> plain = Frame();
  tiles_.Teleport(kX, kY, 0, 1);
  tiles_.SwapViewSurfaces();
  EXPECT_EQ(tiles_.Fade.Fading.load(), 1);
  std::vector<int> levels;
  for (int frame = 1; frame <= 12; ++frame) {
    EXPECT_EQ(Frame(), plain) << frame;
    levels.push_back(tiles_.Fade.FadeLevel);
  }
  // Eleven steps of 9 reach 99, and the twelfth would reach 108 but is held at 100.
  EXPECT_EQ(levels, (std::vector<int>{9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 99, 100}));
  std::vector<std::pair<int32_t, int32_t>> lights;
  for (int level : levels) lights.push_back({1, level});
  // Each frame of the fade passes its new level on once, paired with 1.
  EXPECT_EQ(world_.lights, lights);
  EXPECT_EQ(tiles_.Fade.Fading.load(), 0);
  // The 13th frame: the bars and the labels.
  const std::vector<uint8_t> thirteenth = Frame();
  EXPECT_EQ(At(thirteenth, 280, 14), 28);
  EXPECT_EQ(At(thirteenth, 370, 20), 28);
  EXPECT_GT(Differences(thirteenth, plain, {258, 11, 280, 30}).first, 0);
  // Still 12 after the thirteenth frame, so a finished fade passes on no more levels.
  EXPECT_EQ(world_.lights.size(), 12u);
}

TEST_F(TileRenderTest, AFadeOfThePaletteDropsTheFadeIn) {
  tiles_.Teleport(kX, kY, 0, 1);
  tiles_.SwapViewSurfaces();
  // Sets a waiting request beside the running fade, so that the test sees both being dropped.
  tiles_.Fade.FadeRequested = 1;
  ThePaletteFader.SetBlack();
  EXPECT_EQ(tiles_.Fade.Fading.load(), 0);
  EXPECT_EQ(tiles_.Fade.FadeRequested.load(), 0);
}

TEST_F(TileRenderTest, TheHighlightSignDebugTextsAndFrameRate) {
  const std::vector<uint8_t> plain = Frame();
  world_.highlights = 1;
  auto [inside, outside] = Differences(Frame(), plain, {616, 460, 640, 480});
  // The count equals the whole area of the sign, so it is drawn complete and nothing else in the
  // frame changes.
  EXPECT_EQ(inside, 24 * 20);
  EXPECT_EQ(outside, 0);
  world_.highlights = 2;
  EXPECT_EQ(Frame(), plain);

  TheClientConfig.DebugMode = 1;
  const std::vector<uint8_t> debug = Frame();
  for (const platform::Rect& text :
       {platform::Rect{10, 10, 60, 30}, platform::Rect{10, 30, 60, 60},
        platform::Rect{480, 10, 640, 40}, platform::Rect{520, 40, 640, 80}})
    EXPECT_GT(Differences(debug, plain, text).first, 0) << text.left << ", " << text.top;

  // The rate comes from the time between frames: 1000 / 20 ms = 50.
  clock_.Advance(20);
  tiles_.Render(0);
  EXPECT_FLOAT_EQ(tiles_.FrameRate(), 50.0f);
  // A frame in the same millisecond keeps the rate.
  tiles_.Render(0);
  // No time has passed since the last frame, so there is no interval to divide by and the old
  // value must stay.
  EXPECT_FLOAT_EQ(tiles_.FrameRate(), 50.0f);
}

TEST_F(TileRenderTest, TheWaterIsRedrawnTranslucentOnTheScreen) {
  ASSERT_TRUE(tiles_.LoadTile(4));
  // Forgets the draws recorded while the view was built, so that the four below are two earth
  // cells for each of the two calls.
  graphics_.draws.clear();
  tiles_.AnimateWater();
  tiles_.AnimateWater();
  // The earth cells of the view, in buffer order: (38, 41) and (27, 54),
  // each at (32 (j - 25) - 48, 16 (i - 25) - 24) of the screen.
  ASSERT_EQ(graphics_.draws.size(), 4u);
  for (const Draw& d : graphics_.draws) {
    EXPECT_EQ(d.name.rfind("Water (", 0), 0u) << d.name;
    EXPECT_EQ(d.translucent, 1);
    EXPECT_EQ(d.target, BackSurface.Get().get());
  }
  // For the cell (38, 41) this is 32 * (38 - 25) - 48 = 368 across and 16 * (41 - 25) - 24 = 232
  // down.
  EXPECT_EQ(graphics_.draws[0].x, 32 * 13 - 48);
  EXPECT_EQ(graphics_.draws[0].y, 16 * 16 - 24);
  EXPECT_EQ(graphics_.draws[1].x, 32 * 2 - 48);
  EXPECT_EQ(graphics_.draws[1].y, 16 * 29 - 24);
  // The counter moves the grid's pick one cell every second call.
  EXPECT_EQ(tiles_.Window.DrawColumn, 27 + 1);
}

}  // namespace
