#include <gtest/gtest.h>

#include <memory>

#include "core/BoxDrawingWord.h"
#include "graphics/HelpScreen.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/support/TempGameFolder.h"
#include "tests/support/WorldResets.h"
#include "tests/world/RecordingTileMap.h"
#include "world/HitGrid.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace {

constexpr int32_t kPlayerId = 7;

// A list with the tile map's view (halves 11 and 16) whose objects the test
// places by hand.
class RasterizeTest : public testing::Test {
 protected:
  RasterizeTest() {
    testing_support::ResetPlayerForTest();
    testing_support::ResetViewStateForTest();
    list_.SetViewSize(20, 30);
    ThePlayer.id = kPlayerId;
  }
  ~RasterizeTest() override {
    testing_support::ResetPlayerForTest();
    testing_support::ResetViewStateForTest();
    BoxDrawingWord = 0;
  }
  // An object whose footprint is its own cell (column 11 + x, row 17 + y).
  VisualObject& Add(int32_t id, uint16_t type, int8_t x, int8_t y, uint8_t highlight = 0) {
    auto* obj = new VisualObject;
    obj->id = id;
    obj->type = type;
    obj->viewX = x;
    obj->viewY = y;
    obj->highlight = highlight;
    obj->hitTop = 0;
    obj->hitLeft = 0;
    obj->hitBottom = 1;
    obj->hitRight = 0;
    list_.objects.AddTail(obj);
    ++list_.objectCount;
    return *obj;
  }

  testing_support::RecordingTileMap tiles_;
  VisualObjectList list_{tiles_};
};

TEST_F(RasterizeTest, EqualClaimsGoByHighlightModeAndTheOccupantsClass) {
  struct Case {
    int32_t mode;
    uint8_t later;     // the later object's highlight
    uint8_t occupant;  // the earlier object's, now its ClassGrid entry
    int32_t winner;
  };
  // Ties go to the later object (2) unless it is preferred and the cell is
  // held by a highlighted object or the mode is 2.
  const Case cases[] = {
      {0, 0, 0, 2}, {0, 0, 2, 1}, {0, 3, 2, 1}, {0, 0, 3, 2}, {0, 2, 2, 2},
      {0, 2, 0, 2}, {1, 0, 2, 2}, {1, 2, 2, 2}, {1, 3, 0, 2}, {2, 2, 0, 1},
      {2, 2, 2, 1}, {2, 2, 3, 1}, {2, 0, 2, 2}, {2, 3, 0, 2},
  };
  for (const Case& c : cases) {
    ClearHitGrids();
    ThePlayer.HighlightMode = c.mode;
    VisualObject first, second;
    for (VisualObject* o : {&first, &second}) {
      o->hitTop = o->hitLeft = o->hitRight = 0;
      o->hitBottom = 1;
      o->type = 50;
    }
    first.id = 1;
    first.highlight = c.occupant;
    second.id = 2;
    second.highlight = c.later;
    list_.RasterizeObject(&first);
    list_.RasterizeObject(&second);
    EXPECT_EQ(IdGrid.Get(11, 17), c.winner)
        << "mode " << c.mode << ", later " << int(c.later) << ", occupant " << int(c.occupant);
    EXPECT_EQ(ClassGrid.Get(11, 17), c.winner == 1 ? c.occupant : c.later);
    EXPECT_EQ(DistanceGrid.Get(11, 17), 0);
  }
}

TEST_F(RasterizeTest, ACellGoesToTheObjectNearestItsFootprintCentre) {
  // Items: three columns wide on their row, centred on their own column.
  VisualObject left, right;
  for (VisualObject* o : {&left, &right}) {
    o->hitTop = 0;
    o->hitLeft = 1;
    o->hitBottom = 1;
    o->hitRight = 1;
    o->type = 50;
  }
  left.id = 1;
  right.id = 2;
  right.viewX = 1;
  ThePlayer.HighlightMode = 1;
  list_.RasterizeObject(&left);
  list_.RasterizeObject(&right);
  EXPECT_EQ(IdGrid.Get(10, 17), 1);
  EXPECT_EQ(IdGrid.Get(11, 17), 1);  // 0 from its own centre, 1 from the other's
  EXPECT_EQ(IdGrid.Get(12, 17), 2);
  EXPECT_EQ(IdGrid.Get(13, 17), 2);
  EXPECT_EQ(DistanceGrid.Get(13, 17), 1);
  EXPECT_EQ(IdGrid.Get(11, 16), 0);

  // A creature's rows count a fifth: five rows tall, all at distance 0 or 1.
  VisualObject tall;
  tall.id = 3;
  tall.type = 10001;
  tall.viewX = -5;
  tall.hitTop = 4;
  tall.hitLeft = 1;
  tall.hitBottom = 1;
  tall.hitRight = 1;
  list_.RasterizeObject(&tall);
  for (int32_t row = 13; row <= 17; ++row) {
    EXPECT_EQ(IdGrid.Get(6, row), 3) << row;
    EXPECT_EQ(DistanceGrid.Get(6, row), 0) << row;
    EXPECT_EQ(DistanceGrid.Get(5, row), 1) << row;
  }
  EXPECT_EQ(IdGrid.Get(6, 12), 0);
  // It stands on the cell up and left of its own.
  EXPECT_EQ(OccupiedGrid.Get(5, 15), 1);
  EXPECT_EQ(OccupiedGrid.Get(5 + 5, 15), 0);
}

TEST_F(RasterizeTest, ThePlayerClaimsTwoColumnsOfNineRowsUnderItsOwnId) {
  list_.Own.playerObject.highlight = 3;
  list_.RasterizeObject(nullptr);
  for (int32_t row = 0; row < HitGrid::kHeight; ++row)
    for (int32_t column = 0; column < HitGrid::kWidth; ++column) {
      const bool inside = (column == 10 || column == 11) && row >= 10 && row <= 18;
      EXPECT_EQ(IdGrid.Get(column, row), inside ? kPlayerId : 0) << column << ", " << row;
      if (inside) {
        EXPECT_EQ(ClassGrid.Get(column, row), 3);
      }
    }
  // |i| + |(j + 3) / 5|, and the rows' fifths all truncate to 0.
  for (int32_t row = 10; row <= 18; ++row) {
    EXPECT_EQ(DistanceGrid.Get(11, row), 0);
    EXPECT_EQ(DistanceGrid.Get(10, row), 1);
  }
}

TEST_F(RasterizeTest, CellsOutsideTheGridAreLost) {
  VisualObject far;
  far.id = 4;
  far.type = 10001;
  far.viewX = 10;
  far.viewY = 14;
  far.hitTop = 3;
  far.hitLeft = 2;
  far.hitBottom = 3;
  far.hitRight = 2;
  list_.RasterizeObject(&far);
  EXPECT_EQ(IdGrid.Get(20, 30), 4);
  EXPECT_EQ(IdGrid.Get(19, 28), 4);
  far.viewX = -127;
  far.viewY = 127;
  list_.RasterizeObject(&far);  // nothing inside
  int claimed = 0;
  for (int32_t row = 0; row < HitGrid::kHeight; ++row)
    for (int32_t column = 0; column < HitGrid::kWidth; ++column)
      claimed += IdGrid.Get(column, row) == 4;
  EXPECT_EQ(claimed, 6);  // columns 19 and 20 of rows 28 to 30
  EXPECT_EQ(OccupiedGrid.Get(20, 29), 1);
}

TEST_F(RasterizeTest, NothingIsRasterizedWhileABoxIsDrawnOrTheHelpIsShown) {
  VisualObject obj;
  obj.id = 5;
  obj.type = 10001;
  obj.hitBottom = 1;
  BoxDrawingWord = 1;
  list_.RasterizeObject(&obj);
  list_.RasterizeObject(nullptr);
  BoxDrawingWord = 0;
  {
    testing_support::TempGameFolder folder;
    testing_support::DisplayFixture display;
    TheHelpScreen.Open();
    list_.RasterizeObject(&obj);
    TheHelpScreen.Close();
  }
  for (int32_t row = 0; row < HitGrid::kHeight; ++row)
    for (int32_t column = 0; column < HitGrid::kWidth; ++column) {
      ASSERT_EQ(IdGrid.Get(column, row), 0);
      ASSERT_EQ(OccupiedGrid.Get(column, row), 0);
    }
  list_.RasterizeObject(&obj);
  EXPECT_EQ(IdGrid.Get(11, 17), 5);
  EXPECT_EQ(OccupiedGrid.Get(10, 15), 1);
}

TEST_F(RasterizeTest, RebuildPutsThePlayerBeforeTheFirstObjectOnOrBelowItsRowDoorsExcepted) {
  ThePlayer.HighlightMode = 1;  // only the distance and the order decide
  // The player's cell (11, 17) at distance 0, claimed by each object too.
  struct Case {
    uint16_t type;
    int8_t viewY;
    int32_t owner;
  };
  const Case cases[] = {{10001, 0, 1},       {16, 0, kPlayerId},  {15, 0, kPlayerId},
                        {130, 0, kPlayerId}, {131, 0, kPlayerId}, {10001, -1, kPlayerId}};
  for (const Case& c : cases) {
    list_.RemoveAll();
    VisualObject& obj = Add(1, c.type, 0, c.viewY);
    obj.hitBottom = static_cast<int8_t>(1 - 2 * c.viewY);  // reaches row 17 from above
    IdGrid.Fill(99);
    list_.RebuildGrids();
    EXPECT_EQ(IdGrid.Get(11, 17), c.owner) << c.type << " at row " << int(c.viewY);
    EXPECT_EQ(IdGrid.Get(0, 0), 0);  // emptied first
  }
  // Out of the grid on both axes: not rasterized.
  list_.RemoveAll();
  Add(2, 10001, 11, 16);
  list_.RebuildGrids();
  EXPECT_EQ(IdGrid.Get(20, 30), 0);
  EXPECT_EQ(IdGrid.Get(11, 17), kPlayerId);
}

}  // namespace
