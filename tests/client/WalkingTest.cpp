// The walk towards a target that every step sender shares.
#include <gtest/gtest.h>

#include "client/state/GameLoopState.h"
#include "client/state/WalkingHooks.h"
#include "tests/client/GameLoopFixture.h"

namespace {

class WalkingTest : public testing_support::GameLoopFixture {
 protected:
  // Puts the player on a tile under the world list's lock, as if a step had been confirmed.
  static void MoveTo(int32_t x, int32_t y) {
    TheVisualObjectList.Lock(0);
    ThePlayer.x = static_cast<int16_t>(x);
    ThePlayer.y = static_cast<int16_t>(y);
    TheVisualObjectList.Unlock(0);
  }
};

// Directions run clockwise from 1 (up, y falling) to 8 (up and left), with 0 for no step. Only the
// signs count: (-1, 9) is almost straight down, yet gives the diagonal 6.
TEST_F(WalkingTest, ATargetGivesTheDirectionOfItsSigns) {
  struct Case {
    int32_t dx, dy;
    uint16_t direction;
  };
  const Case cases[] = {{-4, 0, 7}, {4, 0, 3},  {0, -4, 1}, {0, 4, 5},  {0, 0, 0},
                        {4, 2, 4},  {4, -2, 2}, {-1, 9, 6}, {-3, -1, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    // A new target also ends the wait for an earlier step, so each case gets its direction though
    // the player never moves.
    TheWalk().SetWalkTarget(kX + c.dx, kY + c.dy);
    EXPECT_EQ(TheWalk().GetWalkDirection(), c.direction);
    EXPECT_EQ(TheWalk().Course().WalkDirection, c.direction);
  }
}

TEST_F(WalkingTest, FollowingTheMouseGivesItsDirectionFromTheCentre) {
  struct Case {
    int32_t x, y;
    uint16_t direction;
  };
  const Case cases[] = {{400, 270, 4}, {401, 270, 3}, {600, 250, 3},
                        {330, 470, 5}, {620, 470, 4}, {320, 240, 8}};
  // This target lies due west, direction 7, which no mouse case expects: a result taken from the
  // target would show.
  TheWalk().SetWalkTarget(kX - 5, kY);
  CursorImageIndex = 1;
  // The first two cases are one pixel apart, on either side of the border between 4 and 3.
  // Repeated calls keep answering without a step in between, unlike a walk to a target.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    MousePosition.x = c.x;
    MousePosition.y = c.y;
    EXPECT_EQ(TheWalk().GetWalkDirection(), c.direction);
    EXPECT_EQ(TheWalk().Course().WalkDirection, 0);  // the mode leaves it
  }
  // The login screens' finger is no walking cursor: the target counts.
  CursorImageIndex = ArrowCursorBase + 9;
  EXPECT_EQ(TheWalk().GetWalkDirection(), 7);
}

TEST_F(WalkingTest, NoDirectionUntilTheLastStepShowsNorOnceStopped) {
  TheWalk().SetWalkTarget(kX + 3, kY + 3);
  ASSERT_EQ(TheWalk().GetWalkDirection(), 4);
  EXPECT_EQ(TheWalk().GetWalkDirection(), 0);  // not answered yet
  // Direction 4 from the start leads to (+1, +1). Arriving at (+1, 0) does not count as that step,
  // so the walk goes on waiting.
  MoveTo(kX + 1, kY);                          // a step that was not the one given
  EXPECT_EQ(TheWalk().GetWalkDirection(), 0);
  MoveTo(kX + 1, kY + 1);
  EXPECT_EQ(TheWalk().GetWalkDirection(), 4);
  WalkCourse course = TheWalk().Course();
  course.WalkDirection = 9;
  TheWalk().SetCourseForTest(course);
  EXPECT_EQ(TheWalk().GetWalkDirection(), 0);

  // A fresh target replaces the course that held 9, so a walk is under way again for CancelWalk to
  // end.
  TheWalk().SetWalkTarget(kX + 3, kY + 3);
  EXPECT_FALSE(TheWalk().IsWalkDone());
  TheWalk().CancelWalk("Stop here");
  EXPECT_EQ(TheWalk().GetWalkDirection(), 0);
  EXPECT_TRUE(TheWalk().IsWalkDone());
  EXPECT_EQ(debug_.All(), "Stop here\r\n");
}

// An offset that is not zero shrinks by one whatever its sign: (-2, 3) becomes (-1, 2). A zero
// stays zero, and (1, -1) becomes (0, 0), which ends the walk.
TEST_F(WalkingTest, ShorteningMovesEachAxisOneTileTowardsThePlayer) {
  struct Case {
    int32_t dx, dy, shortDx, shortDy;
  };
  const Case cases[] = {{5, 0, 4, 0}, {0, -3, 0, -2}, {-2, 3, -1, 2}, {1, -1, 0, 0}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    TheWalk().SetWalkTarget(kX + c.dx, kY + c.dy);
    TheWalk().ShortenWalkTarget();
    EXPECT_EQ(TheWalk().Course().WalkTarget,
              (WorldTile{int16_t(kX + c.shortDx), int16_t(kY + c.shortDy)}))
        << c.dx << ", " << c.dy;
    EXPECT_EQ(TheWalk().IsWalkDone(), c.shortDx == 0 && c.shortDy == 0);
  }
}

TEST_F(WalkingTest, AtStartNoWalkIsUnderWayAndTheHandlersReachTheWalking) {
  // A step the server makes alone walks nowhere.
  EXPECT_TRUE(TheWalk().IsWalkDone());
  EXPECT_EQ(TheWalk().GetWalkDirection(), 0);

  InstallGameWalking();
  TheWalk().SetWalkTarget(kX, kY - 2);
  // Gives the hooks something to clear: an object walk and three pending actions besides the walk
  // two tiles up.
  TheWalk().objectWalk.Start(0);
  for (PendingAction* pending : {&TheWalk().attack, &TheWalk().use, &TheWalk().action})
    pending->Set({});
  EXPECT_FALSE(TheWalkingHooks().IsWalkDone());
  EXPECT_EQ(TheWalkingHooks().GetWalkDirection(), 1);
  TheWalkingHooks().ClearPendingActions();
  EXPECT_EQ(PendingCount(), 0);
  TheWalkingHooks().CancelWalk("Refused");
  EXPECT_TRUE(TheWalk().IsWalkDone());
  // The hooks are global and would otherwise stay installed for the tests that follow.
  SetWalkingHooks(nullptr);
}

}  // namespace
