/*
 * Checks how two terrains are merged through a mask, first with direct calls to the blender and
 * then through DrawTile and the transition recipes. SetUp writes sprites of one flat colour per
 * terrain, so a pixel of the result tells which terrain and variant it came from, and masks whose
 * number can be read back by counting pixels. The recording graphics copies each blended picture
 * as it is drawn, and the tests read those copies. Sprites must be loaded before they are blended,
 * and the recordings cleared before the draw under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/TraceLog.h"
#include "tests/tilemap/TileSetFixture.h"
#include "tilemap/TileSetError.h"

namespace {

using testing_support::TileSetFixture;

// The colour ranges must not overlap, or a count would mix terrains: grid indices up to 30 stay
// below the first desert colour, 41.
constexpr uint8_t kGridColor = 10;    // + the grid's index
constexpr uint8_t kDesertColor = 40;  // + the variant's number
// Variants 1 to 5 give 61 to 65.
constexpr uint8_t kWoodenColor = 60;

// Plain-coloured terrains, and masks whose number N is the count of their
// leading pixels (row after row) that select the first terrain.
class TileBlendTest : public TileSetFixture {
 protected:
  // Builds the whole sprite pack before the tile set is created: the terrains and masks of the
  // recipes under their catalogue names, then a few sprites for the direct blender calls.
  void SetUp() override {
    WritePacks([](SpritePackWriter& pack) {
      for (int32_t g = 0; g < TileCatalogue::kGridCount; ++g) {
        const TerrainGrid& grid = TileCatalogue::Grids()[g];
        for (int r = 1; r <= grid.rows; ++r)
          for (int c = 1; c <= grid.columns; ++c)
            AddRaw(pack, grid.SpriteName(c, r), 32, 16, static_cast<uint8_t>(kGridColor + g));
      }
      for (int k = 1; k <= 10; ++k)
        AddRaw(pack, "DesertTile " + std::to_string(k), 32, 16,
               static_cast<uint8_t>(kDesertColor + k));
      for (int k = 1; k <= 5; ++k)
        AddRaw(pack, "Floor: Wooden " + std::to_string(k), 32, 16,
               static_cast<uint8_t>(kWoodenColor + k));
      AddRaw(pack, "Floor: Wooden Separation", 32, 16, 3);
      for (const char* set : {"tmpl1", "tmpl3"})
        for (int n = 1; n <= 32; ++n) {
          // Mask 5, for example, has ones in pixels 0 to 4 and zeros in the other 507.
          std::vector<uint8_t> px(32 * 16, 0);
          std::fill(px.begin(), px.begin() + n, 1);
          SpritePackWriter::Sprite header;
          header.width = 32;
          header.height = 16;
          pack.AddRaw(std::string(set) + " " + std::to_string(n), header, px);
        }
      SpritePackWriter::Sprite header;
      header.width = 32;
      header.height = 16;
      std::vector<uint8_t> first(32 * 16), checker(32 * 16);
      for (int i = 0; i < 32 * 16; ++i) {
        // Runs from 2 to 201, so the first terrain never holds 0, the value an overlay leaves in
        // its holes.
        first[i] = static_cast<uint8_t>(2 + i % 200);
        // The other squares are 5, neither 1 nor 2, so they count as unselected for the blend and
        // for Smootage2 alike.
        checker[i] = ((i % 32) + (i / 32)) % 2 == 0 ? 1 : 5;
      }
      pack.AddRaw("First", header, first);
      pack.AddRaw("Checker", header, checker);
      AddRaw(pack, "Second", 32, 16, 7);
      AddRaw(pack, "All Ones", 32, 16, 1);
      AddRaw(pack, "No Ones", 32, 16, 3);
      AddRaw(pack, "Twos", 32, 16, 2);
      AddRaw(pack, "Small", 16, 16, 9);
      // Keeps the proper 32 x 16 size, so that its refusal comes from its kind and not from its
      // dimensions.
      SpritePackWriter::Sprite nck = header;
      nck.kind = 2;
      pack.AddNck("Runs", nck, {0, 0, 0, 0});
    });
    Configure(tiles_);
    tiles_.Create();
    tiles_.SetRandom(&random_);
  }

  // Loads a sprite into a handle the fixture keeps until the test ends. Each handle has its own
  // allocation, so references stay valid when the vector grows; Blend relies on this, as it makes
  // three of them within one call.
  SpriteHandle& Sprite(const std::string& name) {
    handles_.emplace_back(std::make_unique<SpriteHandle>());
    handles_.back()->Load(name.c_str());
    return *handles_.back();
  }
  // Returns the pixels of the one picture the blend draws. If nothing was drawn, at(0) throws and
  // the test fails.
  std::vector<uint8_t> Blend(const char* first, const char* second, const char* mask) {
    graphics_.pictures.clear();
    tiles_.Blender().BlendTilesMasked(graphics_, Sprite(first), Sprite(second), Sprite(mask), 0, 0,
                                      {nullptr, 0, nullptr, tiles_.Surfaces.WorldSurface.get()});
    return graphics_.pictures.at(0);
  }
  // The first-terrain pixels of a drawn transition.
  int DrawnMask(int32_t id, uint8_t firstColor) {
    graphics_.pictures.clear();
    tiles_.DrawTile(0, 0, id, nullptr, 0, nullptr, false, tiles_.Surfaces.WorldSurface.get(), false,
                    0);
    // -1 cannot be mistaken for a count of pixels, so a draw that made no picture, or several,
    // fails the comparison.
    if (graphics_.pictures.size() != 1) return -1;
    return static_cast<int>(
        std::count(graphics_.pictures[0].begin(), graphics_.pictures[0].end(), firstColor));
  }
  // Gives the flat colour a terrain shows for the random value r. A grid has one colour whatever r
  // is; otherwise r picks the variant, as r + 1 for desert and r / 2 + 1 for wooden. With r = 7
  // that is desert variant 8, colour 48, or wooden variant 4, colour 64.
  static uint8_t TerrainColor(const TileRecipeDraw& terrain, uint32_t r) {
    if (terrain.kind == TileRecipeDraw::Kind::Grid)
      return static_cast<uint8_t>(kGridColor + terrain.grid);
    return terrain.select.term == TileSelector::Term::R
               ? static_cast<uint8_t>(kDesertColor + r + 1)
               : static_cast<uint8_t>(kWoodenColor + r / 2 + 1);
  }

  std::vector<std::unique_ptr<SpriteHandle>> handles_;
};

TEST_F(TileBlendTest, TheMaskChoosesBetweenTheTwoTerrainsPixelByPixel) {
  std::vector<uint8_t> expected(32 * 16);
  for (int i = 0; i < 32 * 16; ++i) expected[i] = static_cast<uint8_t>(2 + i % 200);
  EXPECT_EQ(Blend("First", "Second", "All Ones"), expected);
  // This mask is filled with 3: a value other than 1 selects the second terrain, not just 0.
  EXPECT_EQ(Blend("First", "Second", "No Ones"), std::vector<uint8_t>(32 * 16, 7));
  const std::vector<uint8_t> checker = Blend("First", "Second", "Checker");
  for (int i = 0; i < 32 * 16; ++i)
    ASSERT_EQ(checker[i], ((i % 32) + (i / 32)) % 2 == 0 ? expected[i] : 7) << i;
}

TEST_F(TileBlendTest, ASmallOrRunLengthInputFailsAndStaysUnlocked) {
  const TileDrawTarget on{nullptr, 0, nullptr, tiles_.Surfaces.WorldSurface.get()};
  // Both inputs go in as the second terrain, so the first is a good sprite and the failure comes
  // after it has been accepted.
  for (const char* bad : {"Small", "Runs"}) {
    SpriteHandle& first = Sprite("First");
    SpriteHandle& input = Sprite(bad);
    SpriteHandle& mask = Sprite("All Ones");
    EXPECT_THROW(tiles_.Blender().BlendTilesMasked(graphics_, first, input, mask, 0, 0, on),
                 TileSetError)
        << bad;
    // The failure must come before anything is drawn.
    EXPECT_TRUE(graphics_.pictures.empty());
    // The sprite locked before the failure was let go.
    uint8_t* px = first.LockSurface();
    EXPECT_NE(px, nullptr);
    first.UnlockSurface(px);
  }
  // A mask that never loaded fails the draw the same way.
  SpriteHandle empty;
  EXPECT_THROW(tiles_.Blender().BlendTilesMasked(graphics_, Sprite("First"), Sprite("Second"),
                                                 empty, 0, 0, on),
               TileSetError);
}

TEST_F(TileBlendTest, EachMemberOfEveryFamilyUsesItsMask) {
  for (const TransitionFamily& family : TileRecipes::Get().Families()) {
    // All members are loaded first, because drawing a transition needs its terrains and its mask
    // in their slots.
    for (int32_t id : family.members) ASSERT_TRUE(tiles_.LoadTile(id)) << id;
    // Computed for r = 0: a first terrain that varies with r matches when the draw picks its first
    // variant.
    const uint8_t color = TerrainColor(family.first, 0);
    // Mask N has N leading ones, so the count is the mask's number: a family's first member uses
    // mask 2 and its last one mask 32.
    EXPECT_EQ(DrawnMask(family.members.front(), color), 2) << family.members.front();
    EXPECT_EQ(DrawnMask(family.members.back(), color), 32) << family.members.back();
  }
  // Two members from inside a family, where the mask cannot be told from the first or last
  // position: 283 uses mask 3 and 510 mask 29.
  EXPECT_EQ(DrawnMask(283, kGridColor + 0), 3);
  EXPECT_EQ(DrawnMask(510, kGridColor + 0), 29);
  EXPECT_EQ(TileRecipes::Get().Families()[0].maskSet, "tmpl1");
}

TEST_F(TileBlendTest, TheGapsOfTheFamiliesTakeTheDefaultPath) {
  // None of these ids is loaded beforehand; the black tile is drawn without that.
  for (int32_t id : {555, 955, 995, 1135, 1113, 1116, 1119}) {
    graphics_.draws.clear();
    tiles_.DrawTile(0, 0, id, nullptr, 0, nullptr, false, tiles_.Surfaces.WorldSurface.get(), false,
                    0);
    ASSERT_EQ(graphics_.draws.size(), 1u) << id;
    EXPECT_EQ(graphics_.draws[0].name, "<black tile>") << id;
  }
}

// Gives 7, then 2, then 2 ...
class SequenceRandom : public TileRandom {
 public:
  // The two values lead to different variants in both terrains: 7 gives desert 48 and wooden 64, 2
  // gives desert 43 and wooden 62. A second call to Next would therefore show in the pixels.
  uint32_t Next() override { return calls_++ == 0 ? 7 : 2; }
  void Restart() { calls_ = 0; }

 private:
  int calls_ = 0;
};

class SharedRTest : public TileBlendTest {
 protected:
  SequenceRandom sequence_;
  // sequence_ is destroyed before the base class and its tiles_, so the tile set must let go of
  // the pointer here.
  ~SharedRTest() override { tiles_.SetRandom(nullptr); }
};

TEST_F(SharedRTest, DesertAndWoodenTerrainsShareTheCallsR) {
  tiles_.SetRandom(&sequence_);
  SequenceRandom& random = sequence_;
  for (int32_t id : {308, 940, 340}) {
    ASSERT_TRUE(tiles_.LoadTile(id));
    // Restarting after the load makes the draw's first call get the 7, even if loading asked for
    // random values, and does so for each id.
    random.Restart();
    graphics_.pictures.clear();
    tiles_.DrawTile(0, 0, id, nullptr, 0, nullptr, false, tiles_.Surfaces.WorldSurface.get(), false,
                    0);
    ASSERT_EQ(graphics_.pictures.size(), 1u);
    const TransitionFamily& family =
        TileRecipes::Get().Families()[TileRecipes::Get().Find(id)->family];
    // Pixels 0 and 1 show the first terrain, and pixel 2 is the earliest one of the second. Both
    // are expected in their colour for r = 7.
    const std::vector<uint8_t>& px = graphics_.pictures[0];
    // The mask of member 0 is number 2: two pixels of the first terrain.
    EXPECT_EQ(px[0], TerrainColor(family.first, 7)) << id;
    EXPECT_EQ(px[2], TerrainColor(family.second, 7)) << id;
  }
}

TEST_F(TileBlendTest, OverlayKeepsTheFirstWhereTheSecondIsNotOne) {
  graphics_.pictures.clear();
  const TileDrawTarget on{nullptr, 0, nullptr, tiles_.Surfaces.WorldSurface.get()};
  // The second sprite acts as the cutter: where it is 1 the result becomes 0, elsewhere the first
  // sprite's pixel stays.
  tiles_.Blender().OverlayTileMasked(graphics_, Sprite("First"), Sprite("Checker"), 0, 0, on);
  ASSERT_EQ(graphics_.pictures.size(), 1u);
  // The holes are written as 0, and the picture is drawn with the translucent flag set.
  EXPECT_EQ(graphics_.draws.back().translucent, 1);
  for (int i = 0; i < 32 * 16; ++i)
    ASSERT_EQ(graphics_.pictures[0][i],
              ((i % 32) + (i / 32)) % 2 == 0 ? 0 : static_cast<uint8_t>(2 + i % 200))
        << i;
}

TEST_F(TileBlendTest, Smootage2ReplacesTheMasksTwosWithTheSecond) {
  graphics_.pictures.clear();
  const TileDrawTarget on{nullptr, 0, nullptr, tiles_.Surfaces.WorldSurface.get()};
  TraceCapture trace;
  tiles_.Blender().Smootage2(graphics_, Sprite("First"), Sprite("Second"), Sprite("Twos"), 0, 0,
                             on);
  // Compared before the second call below, so the text belongs to one call.
  EXPECT_EQ(trace.Text(), "Smootage2 FUNC\r\n");
  EXPECT_EQ(graphics_.pictures.at(0), std::vector<uint8_t>(32 * 16, 7));
  graphics_.pictures.clear();
  tiles_.Blender().Smootage2(graphics_, Sprite("First"), Sprite("Second"), Sprite("Checker"), 0, 0,
                             on);
  // Pixel 1 is 3 in "First", 7 in "Second" and 5 in the mask. The 5 shows that a mask value other
  // than 2 can itself reach the picture.
  EXPECT_EQ(graphics_.pictures.at(0)[1], 5);
  // Unlike the overlay, this result is drawn without the translucent flag.
  EXPECT_EQ(graphics_.draws.back().translucent, 0);
}

}  // namespace
