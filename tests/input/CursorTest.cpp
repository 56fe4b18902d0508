/*
 * Draws the mouse cursor onto a cleared back surface and works out from the changed pixels where
 * it landed and which image was used. The image depends on a global index, on a class looked up
 * for the cell under the mouse, or on a custom sprite that takes the place of both. The cursor is
 * a singleton, so each test must take back the images, grid and sprite it lent. A last test loads
 * the demo game's cursors and compares the whole screen with a stored picture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "core/ThreadControl.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteHandle.h"
#include "graphics/SpritePack.h"
#include "input/Cursor.h"
#include "input/CursorImages.h"
#include "platform/video/PngImage.h"
#include "platform/video/VideoPalette.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/InstantClock.h"
#include "tests/support/TempGameFolder.h"
#include "tests/support/TreePaths.h"
#include "tests/support/demo/DemoFiles.h"
#include "tools/DemoArt.h"

namespace {

using namespace platform;

constexpr uint8_t kGround = 7;

// Gives 100 to 114 for the fifteen images, clear of the ground 7 and the keyed 0, so a pixel's
// colour names its image.
uint8_t ImageColour(int index) {
  return static_cast<uint8_t>(100 + index);
}

// Fifteen 40 x 47 cursors, each all of its own colour but for a keyed
// pixel at (1, 1).
class CursorDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(display_.Result(), DD_OK);
    for (int i = 0; i < CursorImages::kCount; ++i) {
      ASSERT_TRUE(sprites_[i].Create(40, 47, 1, 0, 0, 0, 0, 0));
      int32_t pitch = 0;
      uint8_t* px = sprites_[i].Lock(&pitch);
      ASSERT_NE(px, nullptr);
      // Rows are stepped by the pitch that Lock reports, which need not equal the width of 40.
      for (int y = 0; y < 47; ++y)
        for (int x = 0; x < 40; ++x) px[y * pitch + x] = ImageColour(i);
      px[pitch + 1] = 0;
      sprites_[i].Unlock(px);
    }
    cursor_.SetImages(sprites_);
    // The singleton and the global index may still hold what an earlier test left, so each is set
    // to a known start.
    cursor_.SetClassGrid({});
    cursor_.SetSprite(nullptr, 0, 0);
    CursorImageIndex = 0;
  }
  void TearDown() override {
    // The cursor outlives the fixture, so it must let go of the images before sprites_ is
    // destroyed.
    cursor_.FreeImages();
    cursor_.SetClassGrid({});
    cursor_.SetSprite(nullptr, 0, 0);
    CursorImageIndex = 0;
  }

  // Draws on a clear back surface; the box of what changed, and the image
  // whose colour it shows (-1 for none, -2 for something else).
  std::pair<Rect, int> DrawAt(int32_t x, int32_t y) {
    BackSurface->ColorFill(nullptr, kGround);
    cursor_.Draw(x, y);
    const std::vector<uint8_t> px = BackSurface.Get()->CopyPixels();
    // Starts inside out, so that the first changed pixel sets all four sides. Right and bottom are
    // one past the last pixel.
    Rect box{640, 480, 0, 0};
    int image = -1;
    for (int32_t py = 0; py < 480; ++py)
      for (int32_t px0 = 0; px0 < 640; ++px0) {
        const uint8_t v = px[py * 640 + px0];
        if (v == kGround) continue;
        box = {std::min(box.left, px0), std::min(box.top, py), std::max(box.right, px0 + 1),
               std::max(box.bottom, py + 1)};
        const int seen = v >= 100 && v < 115 ? v - 100 : -2;
        // The first changed pixel sets the image and equal ones keep it. A different one gives -2,
        // which then stays: 105 followed by 107 gives 5, then -2.
        image = image == -1 || image == seen ? seen : -2;
      }
    // Nothing was drawn, so the inside-out box becomes an empty one that compares equal to Rect{}.
    if (image == -1) box = Rect{};
    return {box, image};
  }

  // Declared before sprites_, so the sprites are destroyed while the display still exists.
  testing_support::DisplayFixture display_;
  testing_support::InstantClock clock_;
  CursorImages::Sprites sprites_;
  Cursor& cursor_ = Cursor::GetInstance();
};

TEST_F(CursorDraw, TheImageIsCutAtTheRightAndBottomEdges) {
  struct Case {
    int32_t x, y;
    Rect box;
  };
  // At x 620 only 20 of the 40 columns fit, and at (639, 479) a single pixel. A cursor starting at
  // 640 or 480 leaves an empty box, for which no image is checked.
  for (const Case& c : {Case{100, 100, {100, 100, 140, 147}}, Case{620, 100, {620, 100, 640, 147}},
                        Case{100, 470, {100, 470, 140, 480}}, Case{639, 479, {639, 479, 640, 480}},
                        Case{640, 100, {}}, Case{100, 480, {}}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const auto [box, image] = DrawAt(c.x, c.y);
    EXPECT_EQ(box, c.box);
    if (c.box.Width() > 0) {
      EXPECT_EQ(image, 0);
    }
  }
  // The keyed pixel shows the ground.
  DrawAt(100, 100);
  EXPECT_EQ(BackSurface.Get()->CopyPixels()[101 * 640 + 101], kGround);
}

TEST_F(CursorDraw, TheCellUnderTheMouseChoosesTheImage) {
  std::vector<std::pair<int32_t, int32_t>> asked;
  // Images run from 0 to 14, so the classes 15 and -1 lie just outside and must fall back to image
  // 0, as a cell without a class does.
  const std::map<std::pair<int32_t, int32_t>, int32_t> classes = {
      {{1, 0}, 2}, {{3, 3}, 15}, {{4, 3}, -1}, {{5, 3}, 14}};
  cursor_.SetClassGrid([&](int32_t column, int32_t row) -> std::optional<int32_t> {
    asked.push_back({column, row});
    auto it = classes.find({column, row});
    return it == classes.end() ? std::nullopt : std::optional<int32_t>(it->second);
  });
  struct Case {
    int32_t x, y;
    std::pair<int32_t, int32_t> cell;
    int image;
  };
  // The cases fit column x / 32 + 1 and rows of 16 pixels counted from y 8, with the strip above
  // joined to row 0: (64, 56) gives column 3 and row (56 - 8) / 16 = 3.
  const Case cases[] = {
      {0, 0, {1, 0}, 2},      // x 0 is column 1
      {0, 23, {1, 0}, 2},     // y 0 to 23 is row 0
      {0, 24, {1, 1}, 0},     // outside the grid
      {64, 56, {3, 3}, 0},    // class 15
      {96, 71, {4, 3}, 0},    // class -1
      {128, 60, {5, 3}, 14},  // class 14
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    asked.clear();
    EXPECT_EQ(DrawAt(c.x, c.y).second, c.image);
    // Exactly one cell is asked for in each draw; the list is emptied before every case.
    EXPECT_EQ(asked, (std::vector<std::pair<int32_t, int32_t>>{c.cell}));
    // The image chosen by the cell is used for this draw only and not stored in the index.
    EXPECT_EQ(CursorImageIndex.load(), 0);
  }
  cursor_.SetClassGrid({});  // no grid: every cell is outside
  EXPECT_EQ(DrawAt(0, 0).second, 0);
}

TEST_F(CursorDraw, FollowingTheMouseShowsTheArrowOfItsDirection) {
  struct Case {
    int32_t x, y;
    int image;
  };
  // Seen from the middle of the screen, 6 is up, and the numbers go round clockwise through 8 for
  // right, 10 for down and 12 for left. The middle itself gives 13.
  for (const Case& c :
       {Case{600, 250, 8}, Case{330, 470, 10}, Case{620, 470, 9}, Case{320, 240, 13},
        Case{320, 10, 6}, Case{10, 240, 12}, Case{10, 470, 11}, Case{630, 10, 7}}) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    // The draw overwrites the index with the arrow's number, so each case starts again from 1.
    CursorImageIndex = 1;
    EXPECT_EQ(DrawAt(c.x, c.y).second, c.image);
    EXPECT_EQ(CursorImageIndex.load(), c.image);
  }
  // The arrow is worked out again on each draw; the finger stays.
  EXPECT_EQ(DrawAt(600, 250).second, 8);
  CursorImageIndex = ArrowCursorBase + 9;
  EXPECT_EQ(DrawAt(600, 250).second, 14);
  EXPECT_EQ(CursorImageIndex.load(), 14);
}

TEST_F(CursorDraw, ACustomSpriteIsDrawnAtThePointPlusItsHotSpot) {
  testing_support::TempGameFolder folder;
  ASSERT_TRUE(testing_support::WriteDemoSpritePacks());
  // Reset after the packs are written, so that Load below reads the new files.
  TheSpritePack.Reset();
  {
    SpriteHandle icon;  // 32 x 32, a disc around (15.5, 15.5)
    icon.Load("DiskAccess");
    cursor_.SetSprite(&icon, 5, -7);
    // The sprite wins over the plain cursor, the following arrow and the finger alike, and mode 1
    // is not turned into an arrow number.
    for (int8_t mode : {int8_t(0), int8_t(1), int8_t(14)}) {
      CursorImageIndex = mode;
      const auto [box, image] = DrawAt(100, 100);
      EXPECT_EQ(image, -2);  // none of the images
      EXPECT_GT(box.Width(), 20);
      // Left plus right is twice the centre, which avoids halves: 100 + 5 + 16 = 121, so the sum
      // is 242 whatever the disc's radius.
      EXPECT_EQ(box.left + box.right, 2 * (105 + 16)) << "centred on x + hot x + 16";
      EXPECT_EQ(box.top + box.bottom, 2 * (93 + 16));
      EXPECT_EQ(CursorImageIndex.load(), mode);
    }
    // The cursor was given the address of icon, so it is cleared before the block destroys icon.
    cursor_.SetSprite(nullptr, 0, 0);
  }
  CursorImageIndex = 0;
  EXPECT_EQ(DrawAt(100, 100).second, 0);
  TheSpritePack.Reset();
}

TEST_F(CursorDraw, TheQuitRoutineFreesTheTable) {
  TheThreadControl.ResetForTest();
  cursor_.SetImages(sprites_);
  TheThreadControl.Quit();
  // With the table freed, a draw changes no pixel at all.
  EXPECT_EQ(DrawAt(100, 100).second, -1);
  TheThreadControl.ResetForTest();
}

// The demo game's cursors as the client loads them, all fifteen and cut at
// the screen's edges.
TEST(DemoCursors, LoadedFromTheDemoPacksAndDrawn) {
  testing_support::TempGameFolder folder;
  testing_support::DisplayFixture display;
  testing_support::InstantClock clock;
  ASSERT_TRUE(testing_support::WriteDemoSpritePacks());
  TheSpritePack.Reset();
  CursorImages::Sprites sprites;
  ASSERT_NO_THROW(CursorImages::LoadSprites(sprites));
  for (const Sprite& s : sprites) {
    EXPECT_EQ(s.GetWidth(), 40);
    EXPECT_EQ(s.GetHeight(), 47);
  }
  const std::vector<uint8_t> rgb = tools::DemoPaletteRgb(100);
  std::array<PaletteEntry, kPaletteSize> palette;
  for (size_t i = 0; i < kPaletteSize; ++i)
    palette[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], PC_NOCOLLAPSE};
  ASSERT_EQ(display.Display().DisplayPalette()->SetEntries(0, kPaletteSize, palette.data()), DD_OK);
  ASSERT_EQ(BackSurface->ColorFill(nullptr, 70), DD_OK);

  Cursor& cursor = Cursor::GetInstance();
  cursor.SetImages(sprites);
  int32_t shown = 0;
  // The grid answers every cell with shown, which is captured by reference, so setting shown picks
  // the image of the next draw.
  cursor.SetClassGrid([&](int32_t, int32_t) { return std::optional<int32_t>(shown); });
  CursorImageIndex = 0;
  // Eight to a row, 60 apart and 80 down, so the 40 x 47 images don't overlap: image 10 lands at
  // (140, 120).
  for (shown = 0; shown < CursorImages::kCount; ++shown)
    cursor.Draw(20 + (shown % 8) * 60, 40 + (shown / 8) * 80);
  // These are cut at the right edge, at the bottom edge and at both: at (615, 450) 25 columns and
  // 30 rows remain.
  for (const auto& [x, y, image] : {std::tuple{620, 300, 1}, {250, 460, 14}, {615, 450, 9}}) {
    shown = image;
    cursor.Draw(x, y);
  }
  // The grid refers to the local shown, so it must be removed before the test returns.
  cursor.SetClassGrid({});
  cursor.FreeImages();

  PngImage image;
  image.width = 640;
  image.height = 480;
  image.pixels = BackSurface.Get()->CopyPixels();
  image.palette = palette;
  const std::string golden =
      (testing_support::SourceFolderOf(__FILE__) / "golden" / "demo_cursors.png").string();
  EXPECT_TRUE(testing_support::MatchesGolden(golden, image));
  TheSpritePack.Reset();
}

}  // namespace
