/*
 * Composes the demo worlds from the demo sprite packs and checks that their maps can be drawn at
 * all. The first fixture writes art and worlds, creates a tile set and teleports a player around:
 * one test looks for an error log after each stop, another compares the composed town with a
 * stored picture. The second fixture composes nothing. It walks through the ids of a map and
 * matches the sprite names their wall set or recipe needs against the names that the world's tile
 * list loads, and returns what is lacking as readable text. A last test feeds it a map with known
 * faults to show that it finds them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/AsciiCase.h"
#include "platform/files/GameFiles.h"
#include "platform/video/PngImage.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/InstantClock.h"
#include "tests/support/TreePaths.h"
#include "tests/support/demo/DemoFiles.h"
#include "tests/tilemap/TileSetFixture.h"
#include "tools/DemoArt.h"
#include "tools/DemoWorld.h"

namespace {

// The path is built from this source file's folder, so it does not depend on the directory the
// tests run in.
std::string GoldenPath(const char* name) {
  return (testing_support::SourceFolderOf(__FILE__) / "golden" / name).string();
}

platform::PngImage Picture(const platform::VideoSurface& surface) {
  platform::PngImage image;
  image.width = surface.Width();
  image.height = surface.Height();
  image.pixels = surface.CopyPixels();
  const std::vector<uint8_t> rgb = tools::DemoPaletteRgb(100);
  // The palette comes as three bytes per colour: entry 10 takes bytes 30, 31 and 32. The fourth
  // member stays 0.
  for (int i = 0; i < 256; ++i) image.palette[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 0};
  return image;
}

// The demo folder's art and worlds, composed where a player would stand.
class DemoWorldTest : public testing_support::TileSetFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::WriteDemoSpritePacks());
    ASSERT_TRUE(testing_support::WriteDemoWorlds());
    TheSpritePack.Reset();
    Configure(tiles_);
    tiles_.Create();
    tiles_.SetRandom(&random_);
    // These tests run without the recording graphics; Undrawn attaches it to a tile set of its
    // own.
    tiles_.SetGraphics(nullptr);
  }
  // Sets the player's position before the teleport to the same cell, because wall pieces choose
  // their variant from world_.playerX while they are drawn.
  void ComposeAt(int32_t x, int32_t y, int32_t world) {
    world_.playerX = x;
    world_.playerY = y;
    tiles_.Teleport(x, y, world, 0);
  }
  // Stands in for the real clock, through which an area load sleeps.
  testing_support::InstantClock clock_;
};

TEST_F(DemoWorldTest, EveryWorldComposesAtItsStartCornersAndTransitionsWithoutAnError) {
  for (int32_t world = 0; world < 3; ++world) {
    // A world is 3072 cells wide and high, so 3071 is the last valid coordinate. At the corners
    // part of the area lies outside the world.
    std::vector<tools::DemoStart> spots = {
        tools::kDemoStarts[world], {0, 0}, {3071, 0}, {0, 3071}, {3071, 3071}};
    if (world == 0) {
      const std::vector<tools::DemoStart> squares = tools::DemoTransitionSquares();
      spots.insert(spots.end(), squares.begin(), squares.end());
    }
    for (const tools::DemoStart& s : spots) {
      ComposeAt(s.x, s.y, world);
      // A fatal check, since a log once written would still be there at the next spot and blame it
      // too.
      ASSERT_FALSE(folder_.HostFileExists("Error.Log"))
          << "world " << world << " at " << s.x << ", " << s.y << ": "
          << folder_.ReadHostFile("Error.Log");
    }
  }
}

// The town at the surface's start: houses of brick and stucco, the street,
// the fenced field and a patch of earth blended into the grass.
TEST_F(DemoWorldTest, TheTownAtTheStartComposesAsBefore) {
  ComposeAt(tools::kDemoStarts[0].x, tools::kDemoStarts[0].y, 0);
  EXPECT_TRUE(testing_support::MatchesGolden(GoldenPath("town_composed.png"),
                                             Picture(*tiles_.Surfaces.ComposeSurface)));
}

// What keeps an id of `map` (a map of `world`) from being drawn: no recipe
// nor wall set, a recipe that draws nothing or the black tile that stands
// for a missing drawing, or a drawing the world's tile list (what the area
// load preloads) does not load. The black tile 20 itself aside.
class DemoWorldCoverage : public DemoWorldTest {
 protected:
  // Returns one text per fault, or an empty list when each id of the map can be drawn from what
  // the tile list loads. A missing or unloadable list ends the check with a single fault.
  std::vector<std::string> Undrawn(const tools::WorldMapWriter& map, int32_t world) {
    std::vector<std::string> faults;
    // A new tile set has empty slots. The recorder skips slots already filled, so a used one would
    // hide names that the list does load.
    TileSet tiles;
    tiles.AttachWorld(&world_);
    tiles.SetGraphics(&graphics_);
    Configure(tiles);
    tiles.Create();
    // Drops whatever Create loaded, so that the names left come from the tile list alone.
    graphics_.loads.clear();
    const std::vector<uint8_t> list =
        platform::ReadGameFile("Game Files\\Map" + std::to_string(world + 1) + ".Dat")
            .value_or(std::vector<uint8_t>{});
    if (list.empty()) return {"no tile list"};
    // Ids are stored high byte first: 01 2C is 1 * 256 + 44 = 300. An odd last byte is ignored.
    for (size_t i = 0; i + 1 < list.size(); i += 2)
      if (!tiles.LoadTile(list[i] * 256 + list[i + 1])) return {"the tile list does not load"};
    std::set<std::string> loaded;
    // Names are lowered here and at the lookup below, so a difference in ASCII case is no fault.
    for (const std::string& name : graphics_.loads) loaded.insert(platform::AsciiLowered(name));

    // The set reduces the map to its distinct ids in ascending order, which also fixes the order
    // of the faults.
    std::set<int32_t> ids;
    for (int y = 0; y < tools::WorldMapWriter::kSize; ++y)
      for (int x = 0; x < tools::WorldMapWriter::kSize; ++x) ids.insert(map.Get(x, y));
    for (int32_t id : ids) {
      if (id == 20) continue;
      const std::string what = "id " + std::to_string(id);
      std::vector<std::string> names;
      // A wall set takes precedence over a recipe. The range check must come first, as a map can
      // hold ids beyond the table.
      if (const CustomWallSet* set =
              id < TileSet::kTileIds ? tiles.Walls.CustomWallSets[id] : nullptr) {
        // All pieces of the set are required, not just the one this id draws.
        for (const CustomWallSet::Piece& piece : set->Pieces()) names.push_back(piece.name);
      } else if (const TileRecipe* recipe = TileRecipes::Get().Find(id)) {
        std::vector<const TileRecipeDraw*> draws;
        // A blend needs three drawings: both terrains and the mask set.
        if (recipe->choice == TileRecipe::Choice::Blend) {
          const TransitionFamily& f = TileRecipes::Get().Families()[recipe->family];
          draws = {&f.first, &f.second, &f.masks};
        }
        // Every option counts, since any of them may be the one chosen when the tile is drawn.
        for (const TileRecipeDraws& option : recipe->options)
          for (const TileRecipeDraw& d : option) {
            if (d.kind == TileRecipeDraw::Kind::Unfilled) faults.push_back(what + " never draws");
            if (d.kind == TileRecipeDraw::Kind::BlackTile) faults.push_back(what + " is black");
            draws.push_back(&d);
          }
        for (const TileRecipeDraw* d : draws)
          names.insert(names.end(), d->names.begin(), d->names.end());
      } else {
        faults.push_back(what + " has no drawing: it shows the black tile");
        continue;
      }
      for (const std::string& name : names)
        if (!loaded.count(platform::AsciiLowered(name)))
          faults.push_back(what + " draws \"" + name + "\", which its tile list does not load");
    }
    return faults;
  }
};

TEST_F(DemoWorldCoverage, EveryIdOnAMapIsPreloadedByItsTileListAndDrawn) {
  // The order must match the world numbers, because world n is checked against the list Map(n +
  // 1).Dat.
  const tools::WorldMapWriter worlds[3] = {tools::DemoSurfaceWorld(), tools::DemoDungeonWorld(),
                                           tools::DemoCavernWorld()};
  for (int32_t world = 0; world < 3; ++world)
    EXPECT_EQ(Undrawn(worlds[world], world), std::vector<std::string>{}) << "world " << world;
}

// The dark-brick house as it was once furnished, with ids the catalogue has
// no drawing for: each is named, and only those.
TEST_F(DemoWorldCoverage, AMapWithIdsOutsideTheCatalogueIsCaught) {
  const tools::WorldMapWriter surface = tools::DemoSurfaceWorld();
  tools::WorldMapWriter map(surface.Get(tools::kDemoStarts[0].x, tools::kDemoStarts[0].y));
  // Puts the four ids at x 1622, 1625, 1628 and 1631. Undrawn looks at ids and not at places, so
  // the spacing has no effect on the result.
  for (uint16_t id = 3326; id <= 3329; ++id) map.Set(1622 + 3 * (id - 3326), 1598, id);
  const std::string black = " has no drawing: it shows the black tile";
  EXPECT_EQ(Undrawn(map, 0), (std::vector<std::string>{"id 3326" + black, "id 3327" + black,
                                                       "id 3328" + black, "id 3329" + black}));
}

}  // namespace
