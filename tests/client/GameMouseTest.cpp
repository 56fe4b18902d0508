// The game view's mouse, one pass at a time on the test's thread: the
// buttons scripted through the recogniser under the manual clock, the hit
// grids set by hand over objects of the world list, every packet captured.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/loop/DrawingThread.h"
#include "client/loop/GameMouse.h"
#include "core/ClientConfig.h"
#include "core/ThreadTimeStats.h"
#include "graphics/HelpScreen.h"
#include "input/Cursor.h"
#include "input/MouseButtons.h"
#include "input/MouseDevice.h"
#include "input/MouseEventQueue.h"
#include "tests/client/GameLoopFixture.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/support/InstantClock.h"
#include "tilemap/TileSet.h"
#include "world/TileSetWorldModel.h"

namespace {

using State = MouseButtonState;

// A chest: an item with no drawing to load.
constexpr uint16_t kItemType = 10;
constexpr uint32_t kStart = 100000;
// Where the mouse points at the view cell (column, row).
BoxPoint PointOf(int32_t column, int32_t row) {
  return {32 * column - 16, 16 * row + 16};
}

// What the boxes were handed, and what they answer.
struct BoxCall {
  uint32_t type;
  BoxPoint point;
  bool operator==(const BoxCall& o) const {
    return type == o.type && point.x == o.point.x && point.y == o.point.y;
  }
};
std::vector<BoxCall> g_boxCalls;
int32_t g_boxAnswer = 0;
int32_t RecordBoxEvent(uint32_t type, int32_t, void*, BoxPoint* point) {
  g_boxCalls.push_back({type, point ? *point : BoxPoint{-1, -1}});
  return type == BoxEventRightClick ? g_boxAnswer / 10 : g_boxAnswer % 10;
}
int g_quickCasts = 0;

// The widget tree: takes every event when asked to.
struct WidgetTree : MouseEventReceiver {
  bool takes = false;
  bool LeftMouseUp(int, int) override { return takes; }
  bool LeftMouseDown(int, int) override { return takes; }
  bool RightMouseUp(int, int) override { return takes; }
  bool RightMouseDown(int, int) override { return takes; }
  bool WheelUp(int, int) override { return takes; }
  bool WheelDown(int, int) override { return takes; }
};

class GameMouseTest : public testing_support::GameLoopFixture {
 protected:
  class Bookkeeping : public DrawingThread {
   public:
    using DrawingThread::DrawingThread;
  };

  GameMouseTest() {
    tiles_.AttachWorld(&model_);
    Buttons(0, 0);
    SetBoxEventRoute(&RecordBoxEvent);
    g_boxCalls.clear();
    g_boxAnswer = 0;
    g_quickCasts = 0;
    MouseEventQueue::GetInstance().Clear();
    MouseEventQueue::GetInstance().SetReceiver(&tree_);
    TheClientConfig.LockTarget = 0;
    TheGameFlow().step.SetMayMoveFlag(1);
  }
  ~GameMouseTest() override {
    MouseEventQueue::GetInstance().SetReceiver(nullptr);
    MouseEventQueue::GetInstance().Clear();
    if (TheHelpScreen.IsShown()) TheHelpScreen.Close();
    TheClientConfig.LockTarget = 0;
  }

  // The mouse at the point with the two buttons down (1) or up (0).
  void Buttons(uint8_t left, uint8_t right, BoxPoint at = {320, 240}) {
    MousePosition.x = at.x;
    MousePosition.y = at.y;
    const uint8_t bytes[MouseButtons::kButtons] = {left, right, 0, 0};
    TheMouseButtons.Recognise(bytes, at.x, at.y, platform::NowMs());
  }
  // The next pass sees this state of the left (or right) button at the point.
  void Script(State state, BoxPoint at, bool right = false) {
    const auto set = [&](uint8_t down) { right ? Buttons(0, down, at) : Buttons(down, 0, at); };
    switch (state) {
      case State::Pressed:
        set(1);
        break;
      case State::Click:
        set(1);
        set(0);
        break;
      case State::DoubleClick:
        clock_.Advance(300);  // no click before counts
        set(1);
        set(0);
        set(1);
        set(0);
        break;
      case State::Held:
        set(1);
        clock_.Advance(MouseButtons::kClickMs + 1);
        break;
      case State::DragEnded:
        set(1);
        clock_.Advance(MouseButtons::kClickMs + 1);
        Pass();
        set(0);
        break;
      default:
        set(0);
        break;
    }
  }
  void Pass() { HandleGameMouse(); }
  void ScriptedPass(State state, BoxPoint at, bool right = false) {
    Script(state, at, right);
    Pass();
  }

  // An object (dx, dy) tiles from the player, claiming the view cell of the
  // given kind.
  static void Add(int32_t id, int32_t dx, int32_t dy, int32_t column, int32_t row, int32_t kind) {
    const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
    TheVisualObjectList.AddObject(id, kItemType, kX + dx, kY + dy, 0, 0, 0, 100);
    IdGrid.Set(column, row, id);
    ClassGrid.Set(column, row, kind);
  }
  static void Remove(int32_t id) {
    const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
    TheVisualObjectList.RemoveObject(id);
    TheVisualObjectList.PruneAndSortObjects();
  }
  // The server's answer to a step, and the drawing thread's bookkeeping of
  // it once the scroll before has ended.
  void Confirm(int32_t dx, int32_t dy) {
    {
      const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
      ThePlayer.x = static_cast<int16_t>(ThePlayer.x + dx);
      ThePlayer.y = static_cast<int16_t>(ThePlayer.y + dy);
      PendingStep.dx = dx;
      PendingStep.dy = dy;
      PendingStep.active = 1;
    }
    TheGameFlow().scroll.Stop();
    drawing_.ApplyConfirmedStep(true);
  }
  static uint64_t Hits(uint32_t tag) {
    return TheThreadTimeStats.SectionHits(platform::CurrentThreadId(), tag);
  }

  testing_support::InstantClock clock_{kStart};
  testing_support::DisplayFixture display_;
  TileSetWorldModel model_;
  TileSet tiles_;
  Bookkeeping drawing_{tiles_};
  WidgetTree tree_;
};

TEST_F(GameMouseTest, TheCursorCellTruncatesTowardsZero) {
  struct Case {
    BoxPoint at;
    WorldTile cell;
  } cases[] = {{{0, 0}, {1, 0}},  {{0, 23}, {1, 0}}, {{0, 24}, {1, 1}},
               {{31, 8}, {1, 0}}, {{32, 8}, {2, 0}}, {{319, 263}, {10, 15}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
    ScriptedPass(State::None, c.at);
    EXPECT_EQ(CursorTile.Load(), c.cell);
  }
}

TEST_F(GameMouseTest, TheHelpPageTakesOnlyItsThreeButtons) {
  Add(0x0300, 2, 0, 12, 15, 4);
  struct Case {
    BoxPoint at;
    bool shown;
    uint32_t page;
  } cases[] = {{{37, 391}, false, 3}, {{86, 456}, false, 3}, {{87, 456}, true, 3},
               {{404, 405}, true, 2}, {{507, 451}, true, 2}, {{508, 405}, true, 4},
               {{606, 451}, true, 4}, {{607, 451}, true, 3}, {{36, 391}, true, 3},
               {{404, 404}, true, 3}, {{606, 452}, true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
    if (!TheHelpScreen.IsShown()) TheHelpScreen.Open();
    while (TheHelpScreen.Page() < 3) TheHelpScreen.NextPage();
    while (TheHelpScreen.Page() > 3) TheHelpScreen.PreviousPage();
    clock_.Advance(300);  // a click of its own, not the second of a double click
    ScriptedPass(State::Click, c.at);
    EXPECT_EQ(TheHelpScreen.IsShown() != 0, c.shown);
    if (c.shown) {
      EXPECT_EQ(TheHelpScreen.Page(), c.page);
    }
  }
  // Only a click: a double click on the close button, or any click on an
  // object under the page, neither closes nor acts.
  TheHelpScreen.Open();
  ScriptedPass(State::DoubleClick, {50, 400});
  ScriptedPass(State::Click, PointOf(12, 15));
  EXPECT_TRUE(TheHelpScreen.IsShown());
  EXPECT_TRUE(g_boxCalls.empty());
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(GameMouseTest, TheWidgetTreeThenTheBoxesTakeTheMouseBeforeTheGameView) {
  Add(0x0300, 2, 0, 12, 15, 4);
  const BoxPoint door = PointOf(12, 15);
  // The tree takes its events: no box hears of the passes, nothing is used.
  tree_.takes = true;
  MouseEventQueue::GetInstance().PostLeftButtonDown(door.x, door.y);
  MouseEventQueue::GetInstance().PostLeftButtonUp(door.x, door.y);
  ScriptedPass(State::Click, door);
  Pass();
  Pass();
  EXPECT_TRUE(g_boxCalls.empty());
  EXPECT_TRUE(TakeSent().empty());
  tree_.takes = false;

  // The left states as box events, the right click after them; a box that
  // takes one ends the pass.
  struct Case {
    State left;
    bool rightClick;
    int32_t answer;  // left + 10 x right
    std::vector<uint32_t> events;
    bool used;
  } cases[] = {
      {State::Pressed, false, 1, {BoxEventPress}, false},
      {State::Click, false, 1, {BoxEventLeftClick}, false},
      {State::DoubleClick, false, 1, {BoxEventDoubleClick}, false},
      {State::DragEnded, false, 1, {BoxEventDrop}, false},
      {State::Click, false, 0, {BoxEventLeftClick}, true},
      // The right click's answer counts, not the left one's.
      {State::Click, true, 1, {BoxEventLeftClick, BoxEventRightClick}, true},
      {State::None, true, 10, {BoxEventRightClick}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.left) << " right " << c.rightClick);
    TheMouseButtons.Reset();
    Buttons(0, 0, door);
    g_boxAnswer = c.answer;
    if (c.left == State::DoubleClick) {
      ScriptedPass(State::DoubleClick, door);
      g_boxCalls.erase(g_boxCalls.begin(), g_boxCalls.end() - 1);
    } else if (c.left == State::DragEnded) {
      Script(State::DragEnded, door);
      g_boxCalls.clear();
      Pass();
    } else {
      Script(c.left, door);
      if (c.rightClick) {
        Buttons(0, 1, door);
        Buttons(0, 0, door);
      }
      Pass();
    }
    std::vector<uint32_t> events;
    for (const BoxCall& call : g_boxCalls) events.push_back(call.type);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(TakeSent().empty(), !c.used);
    g_boxCalls.clear();
    TheGameFlow().step.SetMayMoveFlag(1);
    ResetGameMouseForTest();
    SetBoxEventRoute(&RecordBoxEvent);
  }

  // A drag: its first pass gives the boxes the point where the button went
  // down, the next ones the mouse's.
  g_boxAnswer = 1;
  TheMouseButtons.Reset();
  Buttons(0, 0, {100, 100});
  Buttons(1, 0, {100, 100});
  Buttons(1, 0, {200, 150});
  Pass();
  Buttons(1, 0, {210, 160});
  Pass();
  EXPECT_EQ(g_boxCalls,
            (std::vector<BoxCall>{{BoxEventDrag, {100, 100}}, {BoxEventDrag, {210, 160}}}));
}

// The tree's event and the button's state reach the pass apart: the
// mouse thread posts an event before it recognises the button's change, so
// a pass can hand the tree a press or a release whose state the next pass
// reads. A press the tree took stays the tree's until its release is read,
// held or not, wherever the release lands.
TEST_F(GameMouseTest, APressTheTreeTookReachesNeitherTheBoxesNorTheGameViewUntilItsRelease) {
  const BoxPoint ground{400, 270};
  MouseEventQueue& queue = MouseEventQueue::GetInstance();
  struct Case {
    const char* name;
    bool held;         // the button held past the click time before its release
    bool releaseTaken;  // the tree took the release too
  } cases[] = {
      {"a click", false, true},
      {"a hold", true, true},
      {"a hold let go off the tree", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TheMouseButtons.Reset();
    Buttons(0, 0, ground);
    clock_.Advance(300);
    tree_.takes = true;
    queue.PostLeftButtonDown(ground.x, ground.y);
    Pass();  // the tree's press, its state not yet recognised
    Buttons(1, 0, ground);
    Pass();
    if (c.held) {
      clock_.Advance(MouseButtons::kClickMs + 1);
      Pass();
      Pass();
    }
    tree_.takes = c.releaseTaken;
    queue.PostLeftButtonUp(ground.x, ground.y);
    Pass();  // the release, its state not yet recognised
    Buttons(0, 0, ground);
    Pass();
    Pass();
    EXPECT_TRUE(g_boxCalls.empty());
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(CursorImageIndex.load(), 0);
  }

  // The next press the tree does not take is the game view's again.
  tree_.takes = false;
  clock_.Advance(300);
  queue.PostLeftButtonDown(ground.x, ground.y);
  Buttons(1, 0, ground);
  Pass();
  queue.PostLeftButtonUp(ground.x, ground.y);
  Buttons(0, 0, ground);
  Pass();
  EXPECT_EQ(TakeSent(), Payloads({"0003"}));
}

TEST_F(GameMouseTest, ATargetIsSelectedOnceIn5000msAndTalkedToWithItsTileAndFacing) {
  Add(0x00010203, 2, 0, 12, 15, 3);
  const BoxPoint at = PointOf(12, 15);
  ScriptedPass(State::Click, at);
  // 30: x 1602, y 1600, the id, facing 6, the chat colour, no text.
  EXPECT_EQ(TakeSent(), Payloads({"001e06420640000102030600"
                                  "00bebe0000"}));
  EXPECT_EQ(TalkPartnerId.load(), 0x00010203);
  EXPECT_EQ(CurrentTarget.Get().x, kX + 2);
  EXPECT_EQ(TheVisualObjectList.Own.playerObject.facing, 6);
  clock_.Advance(5000);
  ScriptedPass(State::Click, at);
  EXPECT_TRUE(TakeSent().empty());
  clock_.Advance(1);
  ScriptedPass(State::Click, at);
  EXPECT_EQ(TakeSent().size(), 1u);
  // Gone from the world: nothing is sent.
  clock_.Advance(6000);
  Remove(0x00010203);
  ScriptedPass(State::Click, at);
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(GameMouseTest, TheFigureFacesTheSelectedTargetAsObjectsFaceThePlayer) {
  struct Case {
    int32_t dx, dy;
    uint8_t facing;
  } cases[] = {{1, 0, 6}, {-1, 0, 4}, {0, 1, 2},  {0, -1, 8},
               {1, 1, 3}, {-1, 1, 1}, {1, -1, 9}, {-1, -1, 7}};
  int32_t id = 0x0400;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    Add(++id, c.dx, c.dy, 12, 15, 3);
    ScriptedPass(State::Click, PointOf(12, 15));
    const std::vector<std::vector<uint8_t>> sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][10], c.facing);
    EXPECT_EQ(TheVisualObjectList.Own.playerObject.facing, c.facing);
  }
}

TEST_F(GameMouseTest, AUseGoesAtOnceFromTwoTilesAnActionAndAnAttackWalkFirst) {
  // A door two tiles right and one up: the target shortened twice is the
  // player's own tile.
  Add(0x0500, 2, -1, 12, 14, 4);
  ScriptedPass(State::Click, PointOf(12, 14));
  EXPECT_EQ(TakeSent(), Payloads({"0017"
                                  "0642063f00000500"}));
  EXPECT_EQ(TheWalk().use.PendingFlag() + TheWalk().objectWalk.WalkToObjectFlag(), 0);
  EXPECT_EQ(TheGameFlow().step.MayMoveFlag(), 1);

  // An action two tiles right: one step, and on arrival 11.
  Add(0x0501, 2, 0, 13, 15, 5);
  ScriptedPass(State::Click, PointOf(13, 15));
  EXPECT_EQ(TakeSent(), Payloads({"0003"}));
  EXPECT_EQ(TheWalk().action.PendingFlag(), 1);
  Confirm(1, 0);
  EXPECT_EQ(TakeSent(), Payloads({"000b"
                                  "0642064000000501"}));

  // An attack three tiles right: a step a confirmation, then 24 beside it.
  Add(0x0502, 4, 0, 14, 15, 2);
  clock_.Advance(300);
  ScriptedPass(State::Click, PointOf(14, 15));
  EXPECT_EQ(TakeSent(), Payloads({"0003"}));
  Confirm(1, 0);
  EXPECT_EQ(TakeSent(), Payloads({"0003"}));
  Confirm(1, 0);
  EXPECT_EQ(TakeSent(), Payloads({"0018"
                                  "0644064000000502"}));
  EXPECT_EQ(TheWalk().attack.PendingFlag() + TheWalk().objectWalk.WalkToObjectFlag(), 0);
  // An object where the attack walk would step next: no step goes.
  Add(0x0504, 6, 0, 16, 15, 2);
  Add(0x0505, 5, 0, 17, 15, 5);
  clock_.Advance(300);
  ScriptedPass(State::Click, PointOf(16, 15));
  EXPECT_EQ(TakeSent(), Payloads({"0003"}));
  Confirm(1, 0);
  EXPECT_TRUE(TakeSent().empty());
  EXPECT_EQ(TheWalk().attack.PendingFlag(), 1);
}

TEST_F(GameMouseTest, CtrlCastsTheQuickSpellAndALockedTargetTakesEveryAttack) {
  SetQuickCastHook([] { ++g_quickCasts; });
  Add(0x0600, 1, 0, 12, 15, 2);
  Add(0x0601, -1, 0, 8, 15, 2);
  const BoxPoint first = PointOf(12, 15), second = PointOf(8, 15);
  TheWalk().CtrlDownFlag = 1;
  ScriptedPass(State::Held, first);
  for (int pass = 0; pass < 12; ++pass) {
    clock_.Advance(50);
    Pass();
  }
  // One cast on the first pass, then one each time more than 250 ms passed.
  EXPECT_EQ(g_quickCasts, 3);
  EXPECT_TRUE(TakeSent().empty());
  ScriptedPass(State::None, first);
  TheWalk().CtrlDownFlag = 0;

  // LockTarget: a double click locks the creature; a click on the other
  // attacks the locked one.
  TheClientConfig.LockTarget = 1;
  ScriptedPass(State::DoubleClick, first);
  EXPECT_EQ(LockedTargetId.load(), 0x0600);
  TakeSent();
  clock_.Advance(300);
  TheGameFlow().step.SetMayMoveFlag(1);
  ScriptedPass(State::Click, second);
  EXPECT_EQ(TakeSent(), Payloads({"0018"
                                  "0641064000000600"}));
  // A double click on the ground unlocks it; and so does its going.
  ScriptedPass(State::DoubleClick, PointOf(10, 20));
  EXPECT_EQ(LockedTargetId.load(), 0);
  clock_.Advance(300);
  ScriptedPass(State::DoubleClick, first);
  EXPECT_EQ(LockedTargetId.load(), 0x0600);
  Remove(0x0600);
  TakeSent();
  ScriptedPass(State::Click, PointOf(10, 20));
  EXPECT_EQ(LockedTargetId.load(), 0);
}

TEST_F(GameMouseTest, ARightClickShowsTheNameOfThatObjectOnly) {
  Add(0x0700, 1, 0, 12, 15, 3);
  Add(0x0701, 2, 0, 13, 15, 3);
  VisualObjectList& list = TheVisualObjectList;
  {
    const WorldLockGuard world(list.worldLock, 0);
    list.SetObjectName(0x0700, "Bram");
    list.SetObjectName(0x0701, "Ada");
    list.ClearObjectName(0x0700);
    list.ClearObjectName(0x0701);
  }
  const TargetRecord target = CurrentTarget.Get();
  clock_.Advance(1000);
  ScriptedPass(State::Click, PointOf(12, 15), true);
  std::vector<std::string> labels;
  std::vector<uint32_t> times;
  {
    const WorldLockGuard world(list.worldLock, 0);
    list.objects.First();
    while (list.objects.Next()) {
      labels.push_back(list.objects.Current()->nameLabel);
      times.push_back(list.objects.Current()->labelTime);
    }
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Bram", ""}));
  EXPECT_EQ(times, (std::vector<uint32_t>{kStart + 1000, kStart}));
  // Nothing else: no talk, no new target.
  EXPECT_TRUE(TakeSent().empty());
  EXPECT_EQ(CurrentTarget.Get().selectedMs, target.selectedMs);
}

TEST_F(GameMouseTest, AMarkTogglesOnceAPress) {
  TheThreadTimeStats.Clear();
  TheThreadTimeStats.Enable();
  Add(0x0800, 1, 0, 12, 15, 1);
  const BoxPoint at = PointOf(12, 15);
  const uint64_t before = Hits(48), found = Hits(47);
  Script(State::Pressed, at);
  for (int pass = 0; pass < 10; ++pass) {
    clock_.Advance(50);
    Pass();
  }
  EXPECT_EQ(Hits(48), before + 1);
  Buttons(0, 0, at);
  Pass();
  Pass();
  clock_.Advance(300);
  Script(State::Pressed, at);
  Pass();
  Buttons(0, 0, at);  // a click: the press's pass and the click's
  Pass();
  Pass();
  EXPECT_EQ(Hits(48), before + 2);
  EXPECT_EQ(Hits(47), found + 2);
  TheThreadTimeStats.Disable();
}

TEST_F(GameMouseTest, ADeadPlayerTakesNoMouse) {
  Add(0x0900, 2, 0, 12, 15, 4);
  ThePlayer.dead = 1;
  ScriptedPass(State::Click, PointOf(12, 15));
  ScriptedPass(State::Click, PointOf(5, 5));
  EXPECT_TRUE(TakeSent().empty());
  EXPECT_TRUE(g_boxCalls.empty());
  ThePlayer.dead = 0;
}

TEST_F(GameMouseTest, TheGroundIsWalkedToAndAHeldButtonFollowsTheMouseUntilItsRelease) {
  // A click on the ground: the first step towards the tile under the point.
  const BoxPoint east{400, 270};
  ScriptedPass(State::Click, east);
  int32_t tx = 0, ty = 0;
  ThePlayer.ScreenToTile(east.x, east.y, tx, ty);
  EXPECT_EQ(TheWalk().Course().WalkTarget,
            (WorldTile{static_cast<int16_t>(tx), static_cast<int16_t>(ty)}));
  EXPECT_EQ(TakeSent(), Payloads({"0003"}));
  EXPECT_EQ(CursorImageIndex.load(), 0);

  // Held: after the mouse, each confirmation a step its way, the arrow of
  // that way as the cursor.
  Confirm(1, 0);
  TakeSent();
  const BoxPoint below{330, 470};
  TheGameFlow().step.SetMayMoveFlag(1);
  Script(State::Held, below);
  Pass();
  EXPECT_EQ(CursorImageIndex.load(), 1);
  EXPECT_EQ(LeftButtonHeld.load(), 1);
  EXPECT_EQ(TakeSent(), Payloads({"0005"}));
  Confirm(0, 1);
  EXPECT_EQ(TakeSent(), Payloads({"0005"}));
  Cursor::GetInstance().Draw(below.x, below.y);
  EXPECT_EQ(CursorImageIndex.load(), ArrowCursorBase + 5);
  const BoxPoint left{40, 250};
  Buttons(1, 0, left);
  Pass();
  Confirm(0, 1);
  EXPECT_EQ(TakeSent(), Payloads({"0007"}));

  // The release: the cursor back, the walk and the pending actions ended.
  for (PendingAction* pending : {&TheWalk().attack, &TheWalk().use, &TheWalk().action})
    pending->Set({});
  Buttons(0, 0, left);
  Pass();
  Pass();
  EXPECT_EQ(CursorImageIndex.load(), 0);
  EXPECT_EQ(LeftButtonHeld.load(), 0);
  EXPECT_TRUE(TheWalk().IsWalkDone());
  EXPECT_EQ(
      TheWalk().use.PendingFlag() + TheWalk().action.PendingFlag() + TheWalk().attack.PendingFlag(),
      0);
  EXPECT_NE(debug_.All().find("Mouse released\r\n"), std::string::npos);
  Confirm(-1, 0);
  EXPECT_TRUE(TakeSent().empty());

  // A drag that began on an attack walks nowhere once off the creature.
  Add(0x0a00, 3, 0, 14, 15, 2);
  TheGameFlow().step.SetMayMoveFlag(1);
  clock_.Advance(300);
  Script(State::Held, PointOf(14, 15));
  Pass();
  EXPECT_EQ(TakeSent().size(), 1u);
  EXPECT_EQ(AttackHoldFlag.load(), 1);
  TheGameFlow().step.SetMayMoveFlag(1);
  Buttons(1, 0, {100, 400});
  Pass();
  EXPECT_TRUE(TakeSent().empty());
  EXPECT_EQ(CursorImageIndex.load(), 0);
}

}  // namespace
