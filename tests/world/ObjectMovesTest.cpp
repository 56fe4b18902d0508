/*
 * Checks the path of a move from the server's record to the screen, and the pass that cleans and
 * orders the list. MoveObject puts a step on the object's queue, Step pops it as the draw pass
 * would, and StepMoveQueue turns it into a new tile, a pixel slide, a facing and an overlap
 * request. PruneAndSortObjects then removes finished and distant objects, adds follow-up effects
 * and sorts by row. The number of steps still queued affects the slide's speed, so the order of
 * queueing and stepping matters in these tests.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/TraceLog.h"
#include "tests/world/LinkedServer.h"
#include "tests/world/ObjectListFixture.h"
#include "world/ObjectCatalogue.h"

namespace {

using testing_support::FixedFrameDrawing;
using testing_support::kPlayerId;
using testing_support::kPlayerX;
using testing_support::kPlayerY;
using testing_support::RecordAt;

class MovesTest : public testing_support::ObjectListFixture {
 protected:
  // Takes the object's first step off its queue and applies it, as the
  // draw pass does.
  void Step(int32_t id) {
    // A failed ASSERT leaves only this helper, and the calling test goes on after it.
    ASSERT_NE(Find(id), nullptr);
    // The step leaves the queue before it is applied, so the queue then counts only the steps
    // still waiting. It is freed when this helper returns.
    std::unique_ptr<MoveStep> step = Find(id)->moveQueue.Pop();
    ASSERT_NE(step, nullptr);
    list_.StepMoveQueue(step.get());
  }
  void MoveBy(int32_t id, int32_t dx, int32_t dy) {
    list_.MoveObject(RecordAt(id, kPlayerX + dx, kPlayerY + dy));
  }
  // The pixel slide as the draw pass closes it, frame by frame; the frames
  // it took, or -1 when it passed 0.
  static int Slide(int32_t offset, int32_t step) {
    int frames = 0;
    while (offset != 0) {
      // Catches a step of 0 or one that leads away from 0, which would otherwise loop without end.
      if ((offset > 0) == (offset + step > 0) && offset + step != 0 &&
          std::abs(offset + step) >= std::abs(offset))
        return -1;
      // Catches a step that jumps over 0: 160 with -48 goes 112, 64, 16 and then -32, so the
      // result is -1.
      if ((offset > 0 && offset + step < 0) || (offset < 0 && offset + step > 0)) return -1;
      offset += step;
      ++frames;
    }
    return frames;
  }
};

TEST_F(MovesTest, MoveObjectQueuesOnlyWhereTheObjectIsNotAndSetsTheRestAtOnce) {
  Add(1, 10001, 2, 3);
  VisualObject& obj = *Find(1);
  obj.hitCount = 2;
  ObjectRecord healthy = RecordAt(1, kPlayerX + 2, kPlayerY + 3);
  healthy.status = 55;
  // The record names the tile the object already stands on, so no step is queued, but the removal
  // flag, the follow-up type, the hit count and the health are still set at once.
  list_.MoveObject(healthy, 1, 30016);
  EXPECT_EQ(obj.moveQueue.Count(), 0u);
  EXPECT_EQ(
      (std::array<int32_t, 4>{obj.removeWhenDone, obj.followUpType, obj.hitCount, obj.health}),
      (std::array<int32_t, 4>{1, 30016, 0, 55}));
  list_.MoveObject(RecordAt(1, kPlayerX + 2, kPlayerY + 3));  // health 0 keeps it
  EXPECT_EQ(obj.health, 55);
  // An x of -1 is the request to face the player and not a position. Repeated requests are not
  // merged, so two of them and one move make three steps.
  list_.MoveObject(RecordAt(1, -1, 0));
  list_.MoveObject(RecordAt(1, -1, 0));
  MoveBy(1, 3, 3);
  ASSERT_EQ(obj.moveQueue.Count(), 3u);
  EXPECT_EQ(obj.moveQueue.Front()->kind, MoveStep::kFacePlayer);

  ObjectRecord unknown = RecordAt(2, kPlayerX, kPlayerY);
  unknown.status = 40;
  list_.MoveObject(unknown);  // no type: nothing
  EXPECT_EQ(Find(2), nullptr);
  unknown = RecordAt(2, kPlayerX + 1, kPlayerY);
  unknown.type = 10001;
  unknown.light = 20;
  unknown.kind = 1;
  unknown.status = 40;
  // An unknown id with a type is added straight at its place with no slide queued. Kind 1 works
  // like a class request and gives class 2 even to type 10001.
  list_.MoveObject(unknown);
  ASSERT_NE(Find(2), nullptr);
  EXPECT_EQ((std::array<int32_t, 4>{Find(2)->viewX, Find(2)->health, Find(2)->light,
                                    Find(2)->objectClass}),
            (std::array<int32_t, 4>{1, 40, 20, 2}));
  EXPECT_EQ(Find(2)->moveQueue.Count(), 0u);
}

TEST_F(MovesTest, AMoveOfAnUndressedPaperDollAsksForItsDressAgain) {
  testing_support::LinkedServer server;
  ASSERT_TRUE(server.bound && server.connected);
  VisualObjectList list(tiles_, sprites_, server.connection, gameClock_);
  list.drawingTable.drawings[71] = std::make_unique<FixedFrameDrawing>();
  list.drawingTable.drawingLoaded[71] = 1;
  list.AddObject(1234, 10011, 300, 400, 0, 0, 0, 100);
  // Capturing starts after AddObject, so the trace shows the move's request alone, while the
  // server loop below receives both packets.
  TraceCapture trace;
  list.MoveObject(RecordAt(1234, 301, 400));
  // The request still carries x 300 although the record says 301: the move is only queued and the
  // object has not left its old tile.
  EXPECT_EQ(trace.Text(), "INT = 68, 300, 400\r\n* OUT = 68\r\n");
  for (int i = 0; i < 2; ++i) {
    MVNPacket got;
    ASSERT_TRUE(server.ReceiveAsTimePasses(clock_.clock(), got));
    EXPECT_TRUE(got.Unseal());
    EXPECT_EQ(got.GetType(), 68);
  }
  list.ReleaseAll();
}

TEST_F(MovesTest, ASlideGoesFasterWhileStepsWaitAndAnEffectTakesEightFrames) {
  Preload(ObjectCatalogue::DrawingNumberOf(30010));
  Add(1, 10001);
  for (int i = 1; i <= 3; ++i) MoveBy(1, i, 0);
  Step(1);  // two still wait: twice the speed
  const VisualObject& walker = *Find(1);
  // The view tile changes at once, and an offset of -32 draws the object where it came from. At 8
  // pixels a frame the offset is back at 0 after 4 frames.
  EXPECT_EQ((std::array<int32_t, 5>{walker.viewX, walker.offsetX, walker.stepX, walker.offsetY,
                                    walker.animState}),
            (std::array<int32_t, 5>{1, -32, 8, 0, 2}));
  EXPECT_EQ(walker.worldX, kPlayerX + 1);
  EXPECT_EQ(walker.facing, 6);

  Add(2, 30010, 6, 0);  // an effect: 5 tiles west in 8 frames
  // Even with a divisor of 2 the effect closes its 5 * 32 = 160 pixels in 8 frames of 20.
  Find(2)->moveDivisor = 2;
  MoveBy(2, 1, 0);
  Step(2);
  EXPECT_EQ(Find(2)->offsetX, 160);
  EXPECT_EQ(Find(2)->stepX, -20);
  EXPECT_EQ(Slide(160, -20), 8);

  // Every distance, divisor and speed closes on exactly 0.
  for (int32_t distance = 1; distance <= 10; ++distance)
    for (int8_t divisor : {1, 2})
      for (int32_t waiting : {0, 2, 4}) {
        for (uint16_t type : {uint16_t(10001), uint16_t(30010)}) {
          list_.RemoveAll();
          Add(3, type);
          VisualObject& obj = *Find(3);
          obj.moveDivisor = divisor;
          // Queues one step more than `waiting`, each to a different tile so that none is left
          // out. Step takes the nearest one and leaves exactly `waiting` behind it.
          for (int32_t w = 0; w <= waiting; ++w) MoveBy(3, -distance - w, distance + w);
          Step(3);
          EXPECT_EQ(obj.offsetX, distance * 32);
          EXPECT_EQ(obj.offsetY, -distance * 16);
          // A result above 0 means that the slide ended on exactly 0. The draw pass would
          // otherwise miss the end and let the object drift on.
          EXPECT_GT(Slide(obj.offsetX, obj.stepX), 0)
              << distance << " " << int(divisor) << " " << waiting << " " << type;
          EXPECT_GT(Slide(obj.offsetY, obj.stepY), 0)
              << distance << " " << int(divisor) << " " << waiting << " " << type;
        }
      }
}

TEST_F(MovesTest, TheFacingFollowsTheSlideWithTwoToOneBoundaries) {
  // (tiles east, tiles south) of the move -> facing.
  const std::array<std::tuple<int32_t, int32_t, int32_t>, 16> cases = {{
      {1, 0, 6},
      {-1, 0, 4},
      {0, 1, 2},
      {0, -1, 8},
      {1, 1, 3},
      {-1, -1, 7},
      {1, -1, 9},
      {-1, 1, 1},  // 32 against 16: diagonal
      {2, 1, 6},
      {-2, -1, 4},  // 64 against 16: more than twice
      {1, 2, 3},
      {1, 4, 3},  // 32 against 64 is twice, not more
      {1, 5, 2},
      {-1, -5, 8},
      {3, 2, 6},
      {-3, 3, 1},
  }};
  for (const auto& [east, south, facing] : cases) {
    list_.RemoveAll();
    Add(1, 10001);
    // The comparison is made in pixels, 32 for a tile across and 16 for a tile down. (3, 2) is 96
    // against 32, more than twice, so it faces east; (-3, 3) is 96 against 48, exactly twice, so
    // it stays diagonal.
    MoveBy(1, east, south);
    Step(1);
    EXPECT_EQ(Find(1)->facing, facing) << east << ", " << south;
  }
}

TEST_F(MovesTest, ActionsTurnsAndFacingThePlayer) {
  Add(1, 10001, 1, 0);
  // An action waits behind two steps only while the object stands.
  list_.QueueAction(1, 0, 0, true, 0);
  MoveBy(1, 2, 0);
  MoveBy(1, 3, 0);
  // The popped action has two moves behind it and is dropped: acting stays 0 and both moves remain
  // queued.
  Step(1);
  EXPECT_EQ(Find(1)->acting, 0);
  EXPECT_EQ(Find(1)->moveQueue.Count(), 2u);

  list_.RemoveAll();
  Add(1, 10001, 1, 0);
  // The same action with nothing waiting behind it does start, at frame 0 and in animation state
  // 3.
  list_.QueueAction(1, 0, 0, true, 0);
  Step(1);
  const VisualObject& actor = *Find(1);
  EXPECT_EQ(
      (std::array<int32_t, 4>{actor.acting, actor.animState, actor.actionFrame, actor.facing}),
      (std::array<int32_t, 4>{1, 3, 0, 4}));

  // Turns to a real direction only: the speech packet's byte reaches here.
  for (uint8_t facing : {uint8_t(0), uint8_t(5), uint8_t(10), uint8_t(255)}) {
    list_.SetObjectText(1, "Hail", 0xFFFFFF, 3);
    list_.SetObjectText(1, "Hail", 0xFFFFFF, facing);
    Step(1);
    // A facing of 0 queues no turn, so a second Step would fail on an empty queue. The values 5,
    // 10 and 255 do queue one, which is then ignored, and the facing stays 3.
    if (facing != 0) Step(1);
    EXPECT_EQ(Find(1)->facing, 3) << int(facing);
    EXPECT_EQ(Find(1)->animState, 1);
  }

  // Face the player: each neighbour its own pair.
  const std::array<std::tuple<int8_t, int8_t, int32_t, int32_t>, 9> sides = {{{1, 0, 6, 4},
                                                                              {-1, 0, 4, 6},
                                                                              {0, 1, 2, 8},
                                                                              {0, -1, 8, 2},
                                                                              {1, 1, 3, 7},
                                                                              {-1, -1, 7, 3},
                                                                              {1, -1, 9, 1},
                                                                              {-1, 1, 1, 9},
                                                                              {0, 0, 3, 7}}};
  for (const auto& [x, y, player, object] : sides) {
    list_.RemoveAll();
    Add(2, 10001, x, y);
    // One request turns both sides. Opposite keypad directions add up to 10, as 6 and 4 do for an
    // object to the east, and on the same tile the pair is 3 and 7.
    list_.MoveObject(RecordAt(2, -1, 0));
    Step(2);
    EXPECT_EQ(list_.Own.playerObject.facing, player) << int(x) << ", " << int(y);
    EXPECT_EQ(Find(2)->facing, object) << int(x) << ", " << int(y);
  }
}

TEST_F(MovesTest, TheOcclusionOfAMoveComesFromTheDrawingOrTheSpriteAndIsSkippedWithout) {
  // 20046 has no drawing and no sprite: nothing to occlude, nothing read.
  Add(1, 20046);
  MoveBy(1, 1, 0);
  Step(1);
  // 10005 names drawing 13, which is not loaded.
  Add(2, 10001);
  // Set by hand to name a drawing whose slot is still empty. The move must go through without
  // asking the tile map for anything.
  Find(2)->drawingNumber = 13;
  MoveBy(2, 1, 1);
  Step(2);
  EXPECT_TRUE(tiles_.overlaps.empty());

  FixedFrameDrawing& drawing = Preload(13);
  tiles_.overlapResult = 1;
  PendingStep.active = 1;
  PendingStep.dx = 1;
  MoveBy(2, 2, 1);
  Step(2);
  ASSERT_EQ(tiles_.overlaps.size(), 1u);
  const auto& o = tiles_.overlaps[0];
  // View tile (2, 1) is cell (13, 17), which gives 416 - 32 - 48 = 336 across and 272 + 13 = 285
  // down. Only one tile of 32 comes off, although the pending step and the slide are both one tile
  // east.
  EXPECT_EQ((std::array<int32_t, 5>{o.cellX, o.cellY, o.x, o.y, o.mode}),
            (std::array<int32_t, 5>{13, 17, 13 * 32 - 32 - 48, 17 * 16 + 13, 30}));
  // The drawing is asked with the new facing 6, frame 0 and the walking state 2, so the step has
  // to set these before the overlap is worked out.
  EXPECT_EQ(drawing.asked.back(), (std::array<int32_t, 3>{6, 0, 2}));
  EXPECT_EQ(Find(2)->behindWall, 1);
}

TEST_F(MovesTest, AFinishedEffectLeavesItsFollowUpForTheSameOwner) {
  Preload(ObjectCatalogue::DrawingNumberOf(30002));
  Preload(ObjectCatalogue::DrawingNumberOf(30016));
  Add(1, 10001, 2, 0);
  const int32_t nextId = EffectIdCounter;
  // The effect takes the id just above the counter, as if it had been the last one given out, so
  // the follow-up can use the counter's own value without a clash.
  Add(nextId + 1, 30002, 4, 4, 0, 1);
  EXPECT_EQ(Find(1)->dependants, 1);
  ObjectRecord flying = RecordAt(nextId + 1, kPlayerX + 4, kPlayerY + 4);
  flying.status = 100;
  list_.MoveObject(flying, 1, 30016);
  list_.PruneAndSortObjects();
  EXPECT_EQ(Find(nextId + 1), nullptr);
  const VisualObject* follow = Find(nextId);
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(follow->type, 30016);
  EXPECT_EQ((std::array<int32_t, 3>{follow->viewX, follow->viewY, follow->ownerId}),
            (std::array<int32_t, 3>{4, 4, 1}));
  // The finished effect gave up its link to object 1 and the follow-up took a new one, so the
  // count is 1 again.
  EXPECT_EQ(Find(1)->dependants, 1);
  // Effect ids run downwards, and one was used.
  EXPECT_EQ(EffectIdCounter, nextId - 1);
  EXPECT_EQ(list_.objectCount, 2);
  // The counter is a global and outlives the test, so it is set back by hand.
  EffectIdCounter = -10000;
}

TEST_F(MovesTest, PruningKeepsWhatOthersDependOnAndSortsRowByRow) {
  Add(1, 10001, 16, 0);  // out of range, but an effect depends on it
  Find(1)->dependants = 1;
  Add(2, 10001, -16, 0);  // out of range
  Add(3, 10001, 0, 2);
  Find(3)->removeWhenDone = 1;  // finished: it stands and waits for nothing
  Add(4, 10001, 0, 3);
  Find(4)->removeWhenDone = 1;
  Find(4)->offsetX = 8;       // still sliding
  Add(5, 10001, 3, 1);        // row 1, no owner
  Add(6, 16, 5, 1);           // a door on row 1
  Add(7, 10002, 0, 1, 0, 5);  // owned by 5
  Add(8, 10001, 0, -1);
  TraceCapture trace;
  list_.PruneAndSortObjects();
  // The rows are -1, 0, 1, 1, 1 and 3. On row 1 the owner decides last: door 6 counts as 0, object
  // 5 without an owner as 1, and object 7 as its owner's id 5. It therefore follows 5 although its
  // column is further left.
  EXPECT_EQ(Ids(), (std::vector<int32_t>{8, 1, 6, 5, 7, 4}));
  EXPECT_EQ(list_.objectCount, 6);
  EXPECT_EQ(trace.Text(), "");
  // The list walks either way from its new ends.
  std::vector<int32_t> backwards;
  list_.objects.Last();
  while (list_.objects.Prev()) backwards.push_back(list_.objects.Current()->id);
  EXPECT_EQ(backwards, (std::vector<int32_t>{4, 7, 5, 6, 1, 8}));
}

TEST_F(MovesTest, TheExchangePassesAreNotStableAndAnEmptyListStaysEmpty) {
  Add(1, 10001, 0, 1);
  Add(2, 10001, 0, 1);
  Add(3, 16, 0, 1);
  list_.PruneAndSortObjects();
  // The door is exchanged directly with object 1, which lands behind object 2: 1, 2, 3 becomes 3,
  // 2, 1. A stable sort would give 3, 1, 2.
  EXPECT_EQ(Ids(), (std::vector<int32_t>{3, 2, 1}));

  // A count left high (a failed removal) is traced.
  ++list_.objectCount;
  TraceCapture trace;
  list_.PruneAndSortObjects();
  // The trace gives the counter first and then the number of objects really in the list. The test
  // takes the extra one back itself.
  EXPECT_EQ(trace.Text(), "!!!!!!!!!!!!!!!!!!!!\r\n???????????????????? 4, 3\r\n");
  --list_.objectCount;

  for (int32_t id : {1, 2, 3}) Find(id)->removeWhenDone = 1;
  list_.PruneAndSortObjects();
  EXPECT_EQ(list_.objects.Count, 0);
  // With everything pruned, both ends of the list must be empty too, or a walk could still reach a
  // removed object.
  EXPECT_EQ(list_.objects.Current(), nullptr);
  list_.objects.First();
  EXPECT_FALSE(list_.objects.Next());
  list_.objects.Last();
  EXPECT_FALSE(list_.objects.Prev());
}

// The order is the one the four passes over the whole list give, as written:
// by row, then within a row by level, column and owner, each an exchange pass.
TEST_F(MovesTest, TheOrderIsTheFourWholeListPassesOnACrowd) {
  // The sort values of one object. The row is the view row plus the stand level, so an object on
  // view row 2 and level 1 is sorted with row 3.
  struct Key {
    int32_t id, row, level, column;
    uint32_t owner;
  };
  // The fixed seed repeats the same crowd on each run. 120 objects on 7 x 9 tiles must share
  // tiles, and ties are where the exchange order shows.
  std::mt19937 random(7);
  auto in = [&](int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random);
  };
  std::vector<Key> keys;
  for (int32_t id = 1; id <= 120; ++id) {
    Add(id, id % 9 == 0 ? 15 : 40, in(-3, 3), in(-4, 4));
    VisualObject& obj = *Find(id);
    obj.standLevel = static_cast<int8_t>(in(0, 1));
    obj.ownerId = in(0, 2) == 0 ? 0 : in(1, 4);
    // Doors come first with 0 and objects without an owner count as 1, so these tie with the ones
    // owned by id 1.
    const uint32_t owner = obj.type == 15     ? 0u
                           : obj.ownerId == 0 ? 1u
                                              : static_cast<uint32_t>(obj.ownerId);
    // Positions are read back from the object because the language leaves open which of Add's two
    // random arguments is drawn first.
    keys.push_back({id, obj.viewY + obj.standLevel, obj.standLevel, obj.viewX, owner});
  }
  using Condition = bool (*)(const Key& l, const Key& m);
  const Condition passes[] = {
      [](const Key& l, const Key& m) { return m.row < l.row; },
      [](const Key& l, const Key& m) { return m.row == l.row && m.level < l.level; },
      [](const Key& l, const Key& m) { return m.row == l.row && m.column < l.column; },
      [](const Key& l, const Key& m) { return m.row == l.row && m.owner < l.owner; },
  };
  // Each pass compares every pair over the whole list. One sort on a combined key would order ties
  // differently, and a later pass may undo part of an earlier one, so the passes have to be
  // repeated as they are.
  for (Condition pass : passes)
    for (size_t l = 0; l < keys.size(); ++l)
      for (size_t m = l + 1; m < keys.size(); ++m)
        if (pass(keys[l], keys[m])) std::swap(keys[l], keys[m]);
  std::vector<int32_t> expected;
  for (const Key& k : keys) expected.push_back(k.id);
  list_.PruneAndSortObjects();
  EXPECT_EQ(Ids(), expected);
}

}  // namespace
