/*
 * Checks how the tile catalogue's text is parsed, how its loaders share out the tile ids, and
 * which sprites the load of an id asks for. The table tests need no packs; the fixture tests write
 * packs first, then configure and create the tile set, and compare the recorded loads with the
 * catalogue's own names. A derived fixture stores one terrain sprite run-length and follows the
 * refused load to the quit it starts on another thread.
 */
#include <gtest/gtest.h>

#include <set>

#include "graphics/packs/SpritePackError.h"
#include "platform/process/DebugOutput.h"
#include "platform/threads/Thread.h"
#include "tests/support/Eventually.h"
#include "tests/tilemap/TileSetFixture.h"
#include "tilemap/TileSetError.h"

namespace {

using testing_support::TileSetFixture;

// Columns run fastest and both indexes start at 1, so the list begins (1, 1), (2, 1). The load
// order test compares against exactly this order.
std::vector<std::string> GridNames(const char* grid) {
  const TerrainGrid& g = TileCatalogue::Grids()[TileCatalogue::FindGrid(grid)];
  std::vector<std::string> names;
  for (int r = 1; r <= g.rows; ++r)
    for (int c = 1; c <= g.columns; ++c) names.push_back(g.SpriteName(c, r));
  return names;
}

TEST(TileCatalogueTablesTest, NamesAndIdsReadAsTheCatalogueWritesThem) {
  // The ~ in the raw string delimiter is needed because the name ending in (5, 1) puts a closing
  // bracket right before a quote, which would end a plain raw string.
  EXPECT_EQ(ParseSpriteNames(R"~("Dtm1 2" to "Dtm1 4", "DungeonFloorTorchLeft (5, 1)", "Gate")~"),
            (std::vector<std::string>{"Dtm1 2", "Dtm1 3", "Dtm1 4", "DungeonFloorTorchLeft (5, 1)",
                                      "Gate"}));
  EXPECT_EQ(ParseSpriteNames(R"("Painting1" to "Painting3")"),
            (std::vector<std::string>{"Painting1", "Painting2", "Painting3"}));
  for (const char* bad : {R"("A 1" to "B 3")", R"("A 3" to "A 1")", R"("A" to)", R"("A)", "A"})
    EXPECT_THROW(ParseSpriteNames(bad), std::invalid_argument) << bad;
  const std::vector<TileIdRange> ids = ParseTileIds("2014, 2514, 3025-3028");
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids[2].first, 3025);
  EXPECT_EQ(ids[2].last, 3028);
  // Refused are a trailing comma, a falling range, an id one past 4095, a word and a range without
  // an end.
  for (const char* bad : {"1,", "3-1", "4096", "x", "1-"})
    EXPECT_THROW(ParseTileIds(bad), std::invalid_argument) << bad;
}

TEST(TileCatalogueTablesTest, TheLoadersAreOfFiveKindsAndTheirIdsNeverOverlap) {
  std::map<TileLoader::Kind, int> registered;
  std::set<int32_t> ids;
  int32_t total = 0;
  for (const TileLoader& loader : TileCatalogue::Get().Loaders()) {
    // A transition reaches its parts by loader index, so a loader may exist without serving an id
    // of its own. Such loaders stay out of the counts.
    if (loader.ids.empty()) continue;
    ++registered[loader.kind];
    for (const TileIdRange& range : loader.ids)
      for (int32_t id = range.first; id <= range.last; ++id, ++total) ids.insert(id);
  }
  EXPECT_EQ(registered[TileLoader::Kind::NamedList], 183);
  EXPECT_EQ(registered[TileLoader::Kind::TerrainGrid], 10);
  EXPECT_EQ(registered[TileLoader::Kind::Transition], 21);
  EXPECT_EQ(registered[TileLoader::Kind::MissingGraphics], 40);
  EXPECT_EQ(registered[TileLoader::Kind::BlackTile], 1);
  EXPECT_EQ(total, 1420);
  // The total counts an id again for each range that holds it, while the set keeps it once. Equal
  // numbers therefore prove that no two ranges share an id.
  EXPECT_EQ(ids.size(), 1420u);
}

class TileCatalogueTest : public TileSetFixture {
 protected:
  void SetUp() override { Prepare(false); }
  // With `runLengthGrid` one terrain sprite is stored run-length in a later entry.
  void Prepare(bool runLengthGrid) {
    WritePacks([runLengthGrid](SpritePackWriter& pack) {
      SpritePackWriter::Sprite nck;
      nck.kind = 2;
      nck.width = 32;
      nck.height = 16;
      if (runLengthGrid) pack.AddNck("GreenGrass (4, 2)", nck, {0, 0, 0, 0});
    });
    Configure(tiles_);
    tiles_.Create();
  }
};

TEST_F(TileCatalogueTest, FourteenHundredTwentyIdsHaveALoaderAndTheGapsNone) {
  int32_t withLoader = 0;
  for (const TileLoader* loader : tiles_.Art.TileLoaders) withLoader += loader != nullptr;
  EXPECT_EQ(withLoader, 1420);
  for (int32_t id : {0, 16, 19, 21, 22}) EXPECT_EQ(tiles_.Art.TileLoaders[id], nullptr) << id;
  EXPECT_FALSE(tiles_.LoadTile(0));
  EXPECT_FALSE(tiles_.LoadTile(4096));
  EXPECT_FALSE(tiles_.LoadTile(-1));
}

TEST_F(TileCatalogueTest, ATransitionLoadsBothGridsRowByRowThenItsMasksOnce) {
  ASSERT_TRUE(tiles_.LoadTile(280));
  std::vector<std::string> expected = GridNames("GreenGrass");
  const std::vector<std::string> earth = GridNames("EarthTile");
  expected.insert(expected.end(), earth.begin(), earth.end());
  for (int m = 1; m <= 32; ++m) expected.push_back("tmpl1 " + std::to_string(m));
  EXPECT_EQ(expected[1], "GreenGrass (2, 1)");
  EXPECT_EQ(graphics_.loads, expected);
  graphics_.loads.clear();
  ASSERT_TRUE(tiles_.LoadTile(280));
  // Id 281 shares the sprites of 280, and id 1 needs only the GreenGrass grid the transition
  // brought in, so no load is recorded.
  ASSERT_TRUE(tiles_.LoadTile(281));
  ASSERT_TRUE(tiles_.LoadTile(1));
  EXPECT_TRUE(graphics_.loads.empty());
  ASSERT_NE(tiles_.CatalogueSprite("greengrass (11, 11)"), nullptr);
  EXPECT_TRUE(tiles_.CatalogueSprite("GreenGrass (11, 11)")->IsLoaded());
}

TEST_F(TileCatalogueTest, AMissingGraphicsLoaderOnlyTellsTheDebugger) {
  platform::DebugOutputCapture debug;
  ASSERT_TRUE(tiles_.LoadTile(87));
  EXPECT_EQ(debug.All(), "Y'a des BED_RICHE dans la map ?\r\n");
  EXPECT_TRUE(graphics_.loads.empty());
}

TEST_F(TileCatalogueTest, ANameThePacksLackFailsTheLoad) {
  EXPECT_THROW((void)tiles_.LoadTile(3001), SpritePackError);
  EXPECT_THROW((void)tiles_.LoadTile(5), SpritePackError);
}

class RunLengthGridTest : public TileCatalogueTest {
 protected:
  // Replaces the base SetUp instead of extending it, so the packs are written once, with the
  // run-length sprite already in them.
  void SetUp() override { Prepare(true); }
};

TEST_F(RunLengthGridTest, ARunLengthTerrainSpriteEndsTheGameFromAnotherThread) {
  const uint32_t loading = platform::CurrentThreadId();
  std::atomic<int> quits{0};
  std::atomic<uint32_t> quitThread{0};
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::SendLeavePacket, [&] {
    // The thread id is stored before the count rises, so once the wait below sees one quit, the id
    // is there to compare.
    quitThread = platform::CurrentThreadId();
    ++quits;
  });
  const std::string message =
      "Erreur de Brevan: Changer le(s) dessin(s) GreenGrass (4, 2) au type RAW au lieu du type "
      "NCK.\r\n";
  tiles_.Lock(7);
  EXPECT_THROW((void)tiles_.LoadTile(280), TileSetError);
  EXPECT_EQ(TheThreadControl.ExitMessage(), message);
  EXPECT_EQ(TheThreadControl.ExitKind(), 1);
  // The load stopped at the refused sprite.
  ASSERT_FALSE(graphics_.loads.empty());
  EXPECT_EQ(graphics_.loads.back(), "GreenGrass (4, 2)");
  // Row 1 gives 11 loads and the refused sprite is the fourth of row 2, so 15 are recorded, the
  // refused one included.
  EXPECT_EQ(graphics_.loads.size(), 11u + 4u);
  // A second refusal starts no second quit.
  EXPECT_THROW((void)tiles_.LoadTile(1), TileSetError);
  tiles_.Unlock(7);
  EXPECT_TRUE(testing_support::Eventually([&] { return quits.load() == 1; }));
  EXPECT_NE(quitThread.load(), loading);
}

}  // namespace
