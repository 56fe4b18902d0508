/*
 * Follows a VisualObjectList from construction through its fixed-object table and object walk to
 * the release of what it owns, and also checks the generated torch table and the bounds of
 * HitGrid. The release tests fill a list with counted records, then read the counter and the
 * sounds' user counts after each step. The grids and GameSoundTable outlive a test, so tests that
 * rely on them set them up first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "audio/GameSoundTable.h"
#include "tests/support/TreePaths.h"
#include "tests/world/DrawingFixture.h"
#include "tools/DungeonTorchTable.h"
#include "world/DungeonTorches.h"
#include "world/HitGrid.h"
#include "world/Sprite3D.h"
#include "world/VisualObjectList.h"

namespace {

TEST(VisualObjectListTest, AFreshListHoldsNoObjectsNoDrawingsAndTheDungeonTorches) {
  // Filled with a value other than 0, so the zeros below show that building the list empties the
  // grid.
  IdGrid.Fill(-1);
  VisualObjectList list;
  EXPECT_EQ(list.objectCount, 0);
  EXPECT_EQ(list.objects.Count, 0);
  for (int n = 0; n < VisualObjectList::kDrawingSlots; ++n) {
    EXPECT_EQ(list.drawingTable.drawings[size_t(n)], nullptr) << n;
    EXPECT_EQ(list.drawingTable.drawingLoaded[size_t(n)], 0) << n;
  }
  EXPECT_EQ(list.Own.playerDrawing, -1);
  for (int row = 0; row < HitGrid::kHeight; ++row)
    for (int column = 0; column < HitGrid::kWidth; ++column)
      ASSERT_EQ(IdGrid.Get(column, row), 0) << column << ", " << row;

  const FixedObjectTable& t = list.fixedObjects;
  ASSERT_EQ(t.count, 653);
  // nextId holds the last id handed out: entry i gets -1 - i, so entry 652 has -653.
  EXPECT_EQ(t.nextId, -653);
  int plain = 0, mirrored = 0;
  for (int i = 0; i < t.count; ++i) {
    EXPECT_EQ(t.id[size_t(i)], -1 - i);
    EXPECT_EQ(t.world[size_t(i)], 1);
    EXPECT_EQ(t.light[size_t(i)], 100);
    (t.type[size_t(i)] == 214 ? plain : mirrored) += 1;
    if (i > 0) {
      // Ordered by row, then column, and strictly rising, so no two torches share a cell.
      const auto before = std::pair(t.y[size_t(i - 1)], t.x[size_t(i - 1)]);
      EXPECT_LT(before, std::pair(t.y[size_t(i)], t.x[size_t(i)])) << i;
    }
  }
  EXPECT_EQ(plain, 281);
  EXPECT_EQ(mirrored, 372);
  EXPECT_EQ((std::tuple(t.x[0], t.y[0], t.type[0])),
            (std::tuple<int16_t, int16_t, int16_t>(291, 24, 215)));
  EXPECT_EQ((std::tuple(t.x[652], t.y[652], t.type[652], t.id[652])),
            (std::tuple<int16_t, int16_t, int16_t, int16_t>(126, 2746, 214, -653)));
}

TEST(VisualObjectListTest, TheFixedObjectTableRefusesA1501stEntry) {
  VisualObjectList list;
  // The torches already take 653 places, so 847 more fill the 1500. Repeating the same place is
  // accepted.
  for (int i = 653; i < FixedObjectTable::kCapacity; ++i)
    ASSERT_TRUE(list.RegisterFixedObject(1, 2, 0, 50, 214)) << i;
  // A refused entry changes neither the count nor nextId.
  EXPECT_FALSE(list.RegisterFixedObject(3, 4, 0, 50, 215));
  EXPECT_EQ(list.fixedObjects.count, 1500);
  EXPECT_EQ(list.fixedObjects.id[1499], -1500);
  EXPECT_EQ(list.fixedObjects.nextId, -1500);
}

TEST(VisualObjectListTest, ViewSizeGivesHalfViewsAndKeepRangeIsStored) {
  VisualObjectList list;
  list.SetViewSize(20, 30);
  // Half the size plus one: 20 / 2 + 1 = 11 and 30 / 2 + 1 = 16.
  EXPECT_EQ(list.View.halfViewWidth, 11);
  EXPECT_EQ(list.View.halfViewHeight, 16);
  list.SetKeepRange(15, 20);
  EXPECT_EQ(list.View.keepRangeX, 15);
  EXPECT_EQ(list.View.keepRangeY, 20);
}

// Three forms of the table must agree: the generator's list, the compiled DungeonTorches and the
// text of the .inc file. A change to the generator's output needs the file written again.
TEST(DungeonTorchTableTest, TheTableInTheTreeIsWhatTheGeneratorWrites) {
  const std::vector<tools::DungeonTorch> torches = tools::GenerateDungeonTorches();
  ASSERT_EQ(torches.size(), 653u);
  int16_t minX = 32767, maxX = 0;
  for (const tools::DungeonTorch& t : torches) {
    minX = std::min(minX, t.x);
    maxX = std::max(maxX, t.x);
  }
  EXPECT_EQ(minX, 11);
  EXPECT_EQ(maxX, 1731);
  EXPECT_EQ(torches.front().y, 24);
  EXPECT_EQ(torches.back().y, 2746);
  const int16_t firstRows[5][3] = {
      {291, 24, 215}, {311, 26, 214}, {236, 29, 215}, {286, 29, 215}, {731, 29, 215}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(torches[size_t(i)].x, firstRows[i][0]);
    EXPECT_EQ(torches[size_t(i)].y, firstRows[i][1]);
    EXPECT_EQ(torches[size_t(i)].type, firstRows[i][2]);
  }
  for (size_t i = 0; i < torches.size(); ++i) {
    EXPECT_EQ(DungeonTorches[i].x, torches[i].x) << i;
    EXPECT_EQ(DungeonTorches[i].y, torches[i].y) << i;
    EXPECT_EQ(DungeonTorches[i].type, torches[i].type) << i;
  }

  const std::filesystem::path file =
      testing_support::SourceFolderOf(__FILE__) / "../../world/DungeonTorches.inc";
  // Binary mode keeps the line endings as stored, since the text is compared byte for byte.
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), tools::DungeonTorchTableText(torches));
}

// Records that count how many of their kind are alive.
int alive = 0;
// One counter serves all four record types. Their base destructors are virtual, so deletion
// through a base pointer is counted too.
struct CountedObject : VisualObject {
  CountedObject() { ++alive; }
  ~CountedObject() override { --alive; }
};
struct CountedSound : SoundObject {
  CountedSound() { ++alive; }
  ~CountedSound() override { --alive; }
};
struct CountedTimedSound : TimedSound {
  CountedTimedSound() { ++alive; }
  ~CountedTimedSound() override { --alive; }
};
struct CountedDrawing : Sprite3D {
  CountedDrawing() { ++alive; }
  ~CountedDrawing() override { --alive; }
};

class ReleaseTest : public testing::Test {
 protected:
  // Two users per sound tell a forced release, which leaves 0, from the loss of a single user,
  // which would leave 1.
  ReleaseTest() {
    for (size_t id : {6u, 20u, 21u, 22u, 23u})
      for (int users = 0; users < 2; ++users) GameSoundTable[id].Load("Test Sound", 2);
  }
  // Forced, so these entries of the shared table end with no users, whatever the test left.
  ~ReleaseTest() override {
    for (size_t id : {6u, 20u, 21u, 22u, 23u}) GameSoundTable[id].Release(true);
  }
  static int32_t Users(size_t id) { return GameSoundTable[id].Users(); }

  // Objects go in as raw pointers that the list then deletes. objectCount is kept apart from
  // objects.Count, so it is raised by hand, and drawingLoaded is set because the release of a
  // drawing's sounds depends on it.
  void Fill(VisualObjectList& list) {
    for (int i = 0; i < 3; ++i) {
      auto* object = new CountedObject;
      object->id = i + 1;
      for (int s = 0; s < 2; ++s) {
        auto step = std::make_unique<MoveStep>();
        step->sound1 = std::make_unique<CountedSound>();
        if (s == 1) step->sound2 = std::make_unique<CountedSound>();
        object->moveQueue.Push(std::move(step));
      }
      list.objects.AddTail(object);
      ++list.objectCount;
    }
    for (int i = 0; i < 2; ++i) list.timedSounds.AddTail(new CountedTimedSound);
    list.drawingTable.drawings[3] = std::make_unique<CountedDrawing>();
    list.drawingTable.drawingLoaded[3] = 1;
    // A row stops at its first 0.
    list.drawingTable.drawingSounds[3] = {20, 21, 0, 22};
  }
};

TEST_F(ReleaseTest, ReleaseAllAndTheEndFreeEveryObjectStepSoundAndDrawingOnce) {
  {
    VisualObjectList list;
    Fill(list);
    // Each object's two steps hold 1 + 2 sounds, so 3 objects, 9 step sounds, 2 timed sounds and 1
    // drawing make 15.
    EXPECT_EQ(alive, 3 + 3 * 3 + 2 + 1);
    // The player's drawing was never loaded: its row releases nothing.
    list.Own.playerDrawing = 5;
    list.drawingTable.drawingSounds[5] = {6, 23};
    list.ReleaseAll();
    EXPECT_EQ(alive, 2);  // the timed sounds go with the list
    EXPECT_EQ(list.objectCount, 0);
    EXPECT_EQ(list.objects.Count, 0);
    EXPECT_EQ(list.drawingTable.drawings[3], nullptr);
    EXPECT_EQ(list.drawingTable.drawingLoaded[3], 0);
    // Forced: every user goes.
    EXPECT_EQ(Users(20), 0);
    EXPECT_EQ(Users(21), 0);
    EXPECT_EQ(Users(22), 2);
    EXPECT_EQ(Users(6), 2);
    EXPECT_EQ(Users(23), 2);
    // The row stays until the drawing loads again.
    EXPECT_EQ(list.drawingTable.drawingSounds[3][1], 21);
    // The second call finds the list already emptied; deleting a record twice would throw off the
    // 0 checked below.
    list.ReleaseAll();
  }
  EXPECT_EQ(alive, 0);
}

TEST_F(ReleaseTest, ReleaseDrawingsKeepsThePlayersDrawingWhichReleaseAllFrees) {
  VisualObjectList list;
  Fill(list);
  list.Own.playerDrawing = 3;
  // Slot 3 is now the player's, so both its drawing and its sounds stay.
  list.ReleaseDrawings();
  EXPECT_NE(list.drawingTable.drawings[3], nullptr);
  EXPECT_EQ(Users(20), 2);
  list.ReleaseAll();
  EXPECT_EQ(list.drawingTable.drawings[3], nullptr);
  EXPECT_EQ(list.drawingTable.drawingLoaded[3], 0);
  EXPECT_EQ(Users(20), 0);
  EXPECT_EQ(Users(22), 2);
}

TEST_F(ReleaseTest, KillObjectLetsTheWalkGoOnWithTheNextObject) {
  VisualObjectList list;
  Fill(list);
  std::vector<int32_t> seen;
  list.objects.First();
  while (list.objects.Next()) {
    seen.push_back(list.objects.Current()->id);
    // The id is read before this, because KillObject frees the current object. The walk must still
    // reach 3 from the gap.
    if (list.objects.Current()->id == 2) list.KillObject();
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(list.objectCount, 2);
  EXPECT_EQ(list.objects.Count, 2);

  // A nested walk between SaveCursor and RestoreCursor leaves the outer one in place.
  list.objects.First();
  list.objects.Next();
  list.SaveCursor();
  list.objects.First();
  while (list.objects.Next()) {
  }
  // Puts the walk back on object 1, where the outer one stood; 3 comes next because 2 was killed.
  list.RestoreCursor();
  list.objects.SetMode(WalkMode::Forward);
  EXPECT_EQ(list.objects.Current()->id, 1);
  ASSERT_TRUE(list.objects.Next());
  EXPECT_EQ(list.objects.Current()->id, 3);
}

TEST(HitGridTest, ReadsOutsideGiveZeroAndWritesOutsideAreLost) {
  HitGrid grid;
  grid.Fill(7);
  // The grid is 21 columns by 31 rows. Some pairs have one index in range, and in a flat array
  // (21, 0) could land on the next row, so after the writes of 99 every cell is checked to hold 7
  // still.
  const std::pair<int, int> outside[] = {{-1, 0},  {21, 0},     {0, -1},
                                         {0, 31},  {-100, 500}, {21, 31},
                                         {20, 31}, {21, 30},    {INT32_MIN, INT32_MAX}};
  for (const auto& [column, row] : outside) {
    EXPECT_EQ(grid.Get(column, row), 0) << column << ", " << row;
    grid.Set(column, row, 99);
  }
  for (int row = 0; row < 31; ++row)
    for (int column = 0; column < 21; ++column) ASSERT_EQ(grid.Get(column, row), 7);
  // The corners are inside.
  grid.Set(0, 0, 1);
  grid.Set(20, 30, 2);
  EXPECT_EQ(grid.Get(0, 0), 1);
  EXPECT_EQ(grid.Get(20, 30), 2);

  ClearHitGrids();
  EXPECT_EQ(ClassGrid.Get(3, 3), 0);
  EXPECT_EQ(IdGrid.Get(3, 3), 0);
  // Distances are cleared to all ones, the largest unsigned value, so that an object's first claim
  // on a cell counts as nearer.
  EXPECT_EQ(static_cast<uint32_t>(DistanceGrid.Get(3, 3)), 0xFFFFFFFFu);
  EXPECT_EQ(OccupiedGrid.Get(3, 3), 0);
}

}  // namespace
