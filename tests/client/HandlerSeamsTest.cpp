/*
 * Checks the replaceable seams behind which packet handlers find the boxes, the walk and the
 * drawing thread: first with nothing installed, then with recorders in place for one inner scope,
 * then after that scope has ended.
 */
#include <gtest/gtest.h>

#include "client/cases/DrawingThreadControl.h"
#include "client/cases/PacketBoxes.h"
#include "client/state/WalkingHooks.h"
#include "tests/client/RecordingSeams.h"

namespace {

using testing_support::RecordingPacketBoxes;
using testing_support::RecordingWalkingHooks;

// Until the boxes, the walking and the drawing thread install theirs, a
// handler finds no box open, every walk done with no direction and no
// drawing thread.
TEST(HandlerSeams, DefaultsDoNothingAndAnInstalledSeamTakesTheCalls) {
  EXPECT_FALSE(ThePacketBoxes().FindBox(BoxIdBackpack));
  EXPECT_EQ(ThePacketBoxes().CurrentChatChannel(), "");
  EXPECT_TRUE(TheWalkingHooks().IsWalkDone());
  EXPECT_EQ(TheWalkingHooks().GetWalkDirection(), 0);
  EXPECT_FALSE(TheDrawingThreadControl().IsCreated());
  TheDrawingThreadControl().CreateSuspended();
  EXPECT_FALSE(TheDrawingThreadControl().IsCreated());

  RecordingPacketBoxes boxes;
  boxes.open = {BoxIdTrade};
  RecordingWalkingHooks walking;
  walking.done = false;
  walking.direction = 3;
  {
    // The recorders live outside this block, so their call lists can still be read after the
    // installers have gone at its closing brace.
    testing_support::ScopedPacketBoxes installBoxes(boxes);
    testing_support::ScopedWalkingHooks installWalking(walking);
    EXPECT_TRUE(ThePacketBoxes().FindBox(BoxIdTrade));
    ThePacketBoxes().UnlockBox(BoxIdTrade);
    EXPECT_FALSE(TheWalkingHooks().IsWalkDone());
    EXPECT_EQ(TheWalkingHooks().GetWalkDirection(), 3);
    TheWalkingHooks().CancelWalk("Cancel");
  }
  // The lists are compared whole and in order, so the FindBox made before the installation must
  // have left no entry.
  EXPECT_EQ(boxes.Calls(), (std::vector<std::string>{"FindBox 3", "UnlockBox 3"}));
  EXPECT_EQ(walking.Calls(),
            (std::vector<std::string>{"IsWalkDone", "GetWalkDirection", "CancelWalk Cancel"}));
  // The recorders still hold an open trade box and an unfinished walk, so these opposite answers
  // can only come from the defaults.
  EXPECT_FALSE(ThePacketBoxes().FindBox(BoxIdTrade));
  EXPECT_TRUE(TheWalkingHooks().IsWalkDone());
}

}  // namespace
