// The drawing thread: the bookkeeping of a confirmed step, and the thread's
// frames over the demo town.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "client/loop/DrawTimer.h"
#include "client/loop/DrawingThread.h"
#include "core/LanguageText.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/HelpScreen.h"
#include "graphics/SpritePack.h"
#include "input/Cursor.h"
#include "tests/client/DemoTownFixture.h"
#include "tests/client/GameLoopFixture.h"
#include "tests/client/SteppedDrawingThread.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/support/ConstantTileRandom.h"
#include "tests/support/Eventually.h"
#include "tests/support/InstantClock.h"
#include "tests/support/TempGameFolder.h"
#include "tests/support/demo/DemoFiles.h"
#include "tilemap/TileSet.h"
#include "world/TileSetWorldModel.h"

namespace {

using testing_support::SteppedDrawingThread;

// A chest: an item with no drawing to load.
constexpr uint16_t kItemType = 10;

// The bookkeeping alone, on the thread of the test.
class StepBookkeepingTest : public testing_support::GameLoopFixture {
 protected:
  // Makes CountScrollFrame callable from the tests, so that they can count off the frames of a
  // scroll themselves while no drawing thread runs.
  class Bookkeeping : public DrawingThread {
   public:
    using DrawingThread::CountScrollFrame;
    using DrawingThread::DrawingThread;
  };

  StepBookkeepingTest() { tiles_.AttachWorld(&model_); }
  // Takes off the tap that the last of these tests puts on the global connection, which would
  // otherwise go on adding objects in later tests.
  ~StepBookkeepingTest() override { TheServerConnection.SetSendTap(nullptr); }

  static void Add(int32_t id, int32_t dx, int32_t dy) {
    const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
    TheVisualObjectList.AddObject(id, kItemType, kX + dx, kY + dy, 0, 0, 0, 100);
  }
  // Walks the list with the list's own cursor, so a call moves that cursor. The object stays the
  // list's; an unknown id gives nullptr.
  static VisualObject* Find(int32_t id) {
    VisualObjectList& list = TheVisualObjectList;
    list.objects.First();
    while (list.objects.Next())
      if (list.objects.Current()->id == id) return list.objects.Current();
    return nullptr;
  }
  // The server's answer to a step: the player moved, the step left for the
  // scroll with the facing the tile map gives it.
  void Confirm(int32_t dx, int32_t dy) {
    const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
    ThePlayer.x = static_cast<int16_t>(ThePlayer.x + dx);
    ThePlayer.y = static_cast<int16_t>(ThePlayer.y + dy);
    TheVisualObjectList.Own.playerWalkFacing = static_cast<uint8_t>(TileSet::DirectionCode(dx, dy));
    PendingStep.dx = dx;
    PendingStep.dy = dy;
    // Set after dx and dy, because the flag is what marks them as a step to take.
    PendingStep.active = 1;
  }

  testing_support::InstantClock clock_{7000};
  TileSetWorldModel model_;
  TileSet tiles_;
  Bookkeeping drawing_{tiles_};
};

TEST_F(StepBookkeepingTest, AConfirmedStepStartsTheScrollAndGoesOnWithTheWalk) {
  struct Case {
    const char* name;
    std::function<void()> arrange;  // before the step to the right is confirmed
    std::vector<const char*> sent;
    // 0 while a step or the position request waits for its answer.
    uint8_t mayMove;
  };
  const auto walkTo = [](int32_t dx) {
    TheWalk().SetWalkTarget(kX + dx, kY);
    ASSERT_EQ(TheWalk().GetWalkDirection(), 3);  // the first step, as the mouse sends it
  };
  // The attack rows pass no tile and still expect the object's own place in the packet. The row
  // whose object is missing expects the tile given here.
  const auto toObject = [](int32_t id, PendingAction& pending, WorldTile tile = {}) {
    TheWalk().objectWalk.Start(id);
    pending.Set(tile);
  };
  // The player stands at kX + 1 once the step is confirmed, so in the second and third rows the
  // next step would land on object 0x0101 at kX + 2. In the arrival rows the target is then one
  // tile away, and the packet carries 0642 0640, which is 1602 and 1600 for kX + 2 and kY. The row
  // with the missing target sends 04d2 04d3 and 000003e7: tile 1234, 1235 and id 999.
  const Case cases[] = {
      {"a walk goes on", [&] { walkTo(4); }, {"0003"}, 0},
      {"an attack walk does not step onto an object",
       [&] {
         Add(0x0100, 4, 0);
         Add(0x0101, 2, 0);
         walkTo(4);
         toObject(0x0100, TheWalk().attack);
       },
       {},
       0},
      {"a use walk does",
       [&] {
         Add(0x0100, 4, 0);
         Add(0x0101, 2, 0);
         walkTo(4);
         toObject(0x0100, TheWalk().use);
       },
       {"0003"},
       0},
      {"arrived: the attack first",
       [&] {
         Add(0x00010203, 2, 0);
         walkTo(2);
         toObject(0x00010203, TheWalk().attack);
         TheWalk().use.Set({});
         TheWalk().action.Set({});
       },
       {"0018"
        "0642"
        "0640"
        "00010203"},
       1},
      {"then the use",
       [&] {
         Add(0x00010203, 2, 0);
         walkTo(2);
         toObject(0x00010203, TheWalk().use, {kX + 2, kY});
         TheWalk().action.Set({});
       },
       {"0017"
        "0642"
        "0640"
        "00010203"},
       1},
      {"then the action",
       [&] {
         Add(0x00010203, 2, 0);
         walkTo(2);
         toObject(0x00010203, TheWalk().action, {kX + 2, kY});
       },
       {"000b"
        "0642"
        "0640"
        "00010203"},
       1},
      {"a target that has gone: its action at once",
       [&] {
         walkTo(4);
         toObject(999, TheWalk().use, {1234, 1235});
       },
       {"0017"
        "04d2"
        "04d3"
        "000003e7"},
       1},
      {"a position to report",
       [] { TheGameFlow().PositionReportPending = 1; },
       {"0009",
        "0010"
        "06"
        "0641"
        "0640"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAll();
    // A confirmed step waits while a scroll runs, so the four frames started by the case before
    // must not be left over.
    TheGameFlow().scroll.Stop();
    c.arrange();
    // Drops whatever the arranging sent, so that the comparison below sees only the packets of
    // ApplyConfirmedStep.
    TakeSent();
    Confirm(1, 0);
    drawing_.ApplyConfirmedStep(false);
    EXPECT_EQ(TakeSent(), Payloads(c.sent));
    EXPECT_EQ(PendingStep.active.load(), 0);
    EXPECT_EQ(TheGameFlow().scroll.ScrollFramesLeft(), 4);
    EXPECT_EQ(TheGameFlow().scroll.ScrollingFlag(), 1);
    // A step right is 6 as a facing but 3 as a walk direction, so the two codes cannot stand in
    // for each other.
    EXPECT_EQ(TheVisualObjectList.Own.playerObject.facing, 6);
    EXPECT_EQ(TheGameFlow().step.MayMoveFlag(), c.mayMove);
  }
  // The capture gathers the lines of all the cases, so one look after the loop is enough.
  // ApplyConfirmedStep(false) writes 2a here; the next test passes true and gets 1a.
  EXPECT_NE(debug_.All().find("Continue with 2a\r\n"), std::string::npos);
  EXPECT_NE(debug_.All().find("Attack on arrival\r\n"), std::string::npos);
}

TEST_F(StepBookkeepingTest, TheAttackOnArrivalLeavesTheOtherActionsWaiting) {
  Add(0x00010203, 2, 0);
  TheWalk().SetWalkTarget(kX + 2, kY);
  (void)TheWalk().GetWalkDirection();
  TheWalk().objectWalk.Start(0x00010203);
  for (PendingAction* pending : {&TheWalk().attack, &TheWalk().use, &TheWalk().action})
    pending->Set({});
  Confirm(1, 0);
  drawing_.ApplyConfirmedStep(true);
  EXPECT_EQ(TakeSent(), Payloads({"0018"
                                  "0642"
                                  "0640"
                                  "00010203"}));
  EXPECT_EQ(TheWalk().objectWalk.WalkToObjectFlag() + TheWalk().attack.PendingFlag(), 0);
  // A sum of 2 means that both flags are still set: one arrival sends one action, and the attack
  // comes before the other two.
  EXPECT_EQ(TheWalk().use.PendingFlag() + TheWalk().action.PendingFlag(), 2);
  EXPECT_TRUE(TheWalk().IsWalkDone());
  // The attack was set with an empty tile, so this one was filled in from the object on arrival.
  EXPECT_EQ(TheWalk().attack.Tile(), (WorldTile{kX + 2, kY}));
  EXPECT_NE(debug_.All().find("Continue with 1a\r\n"), std::string::npos);
}

TEST_F(StepBookkeepingTest, ASecondConfirmationWaitsForTheScrollOfTheFirst) {
  for (int32_t divisor : {1, 2}) {
    SCOPED_TRACE(divisor);
    ResetAll();
    tiles_.Scroll.ScrollDivisor = divisor;
    Confirm(1, 0);
    drawing_.ApplyConfirmedStep(false);
    Confirm(1, 0);
    // A scroll takes 4 frames times the divisor. With divisor 2 the flag stays 1 for frames 0 to 6
    // and falls to 0 when frame 7 is counted; until then each ApplyConfirmedStep has to leave the
    // second step pending.
    for (int frame = 0; frame < 4 * divisor; ++frame) {
      drawing_.ApplyConfirmedStep(true);
      ASSERT_EQ(PendingStep.active.load(), 1) << "frame " << frame;
      drawing_.CountScrollFrame();
      EXPECT_EQ(TheGameFlow().scroll.ScrollingFlag(), frame + 1 < 4 * divisor ? 1 : 0);
    }
    drawing_.ApplyConfirmedStep(true);
    EXPECT_EQ(PendingStep.active.load(), 0);
    EXPECT_EQ(TheGameFlow().scroll.ScrollFramesLeft(), 4 * divisor);
  }
  tiles_.Scroll.ScrollDivisor = 1;
}

TEST_F(StepBookkeepingTest, AnObjectAddedOnceTheViewScrolledStandsOnItsTile) {
  // The target lies beyond the first step, so confirming that step sends another one, and this
  // packet is what sets off the tap.
  TheWalk().SetWalkTarget(kX + 4, kY);
  (void)TheWalk().GetWalkDirection();
  // The packet thread adds an object while the walk's next step goes out.
  TheServerConnection.SetSendTap([](const MVNPacket&) { Add(0x0200, 5, 2); });
  Confirm(1, 0);
  drawing_.ApplyConfirmedStep(false);
  const VisualObject* added = Find(0x0200);
  ASSERT_NE(added, nullptr);
  // Five tiles right of where the player stood, who is one further now.
  EXPECT_EQ(added->viewX, 4);
  EXPECT_EQ(added->viewY, 2);
}

// The thread itself over the demo town, its frame timer in the test's hand.
class DrawingThreadTest : public testing_support::DemoTownFixture {
 protected:
  DrawingThreadTest() { StartUp(fresh_); }
  // The thread uses drawing_ and the base fixture's town_, so it has to be joined before any
  // member is destroyed.
  ~DrawingThreadTest() override { Quit(); }

  void StartResumed() {
    runner_.CreateSuspended();
    runner_.Resume();
  }
  void Quit() {
    // Lets a test quit by itself: the destructor's call then finds the flag set and does nothing.
    // Whoever sets the flag by another way must also join the thread.
    if (QuitFlag.load() != 0) return;
    TheThreadControl.Quit();
    EXPECT_TRUE(runner_.Join(10000));
  }
  // The packet thread's answer to a step: the view moved, the step left for
  // the scroll.
  void Confirm(int32_t dx, int32_t dy) {
    // Takes the tile map's lock before the world's. Move changes the player's position itself and
    // returns the facing, so ThePlayer is not written here.
    const TileSetLockGuard tiles(town_, 0);
    const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
    PendingStep.dx = dx;
    PendingStep.dy = dy;
    TheVisualObjectList.Own.playerWalkFacing =
        static_cast<uint8_t>(town_.Move(ThePlayer.x + dx, ThePlayer.y + dy));
    PendingStep.active = 1;
  }

  TileSet fresh_;
  SteppedDrawingThread drawing_{town_};
  // Declared after drawing_, which it refers to, and so destroyed before it.
  DrawingThreadRunner runner_{drawing_};
};

TEST_F(DrawingThreadTest, AStepRightScrollsInFourFramesToTheViewAFreshTeleportGives) {
  runner_.CreateSuspended();
  // A second call while the thread exists must leave it held as it is.
  runner_.CreateSuspended();
  EXPECT_TRUE(runner_.IsCreated());
  // Made held: a pulse draws nothing until the thread is resumed.
  ASSERT_TRUE(drawing_.EntryGate().WaitUntilHolding(10000));
  drawing_.Tick();
  EXPECT_EQ(drawing_.Frames(), 0);
  runner_.Resume();
  // No new tick is needed: the pulse given while the thread was held is drawn once it is resumed.
  ASSERT_TRUE(drawing_.WaitForFrames(1));
  // With the thread back at its wait, the step falls between two frames and frame 2 is the first
  // to scroll.
  ASSERT_TRUE(drawing_.WaitUntilWaiting());

  Confirm(1, 0);
  std::vector<int32_t> lefts;
  // One tick makes one frame, and the thread then idles until the next tick, so the scroll can be
  // read in between. The left edge moves 8 pixels a frame, from 24 in frame 2 to 48 in frame 5.
  for (int frame = 2; frame <= 5; ++frame) {
    drawing_.Tick();
    ASSERT_TRUE(drawing_.WaitForFrames(frame));
    lefts.push_back(town_.Scroll.SmoothCurrent.left);
  }
  EXPECT_EQ(lefts, (std::vector<int32_t>{24, 32, 40, 48}));
  EXPECT_EQ(ThePlayer.x, kStart.x + 1);
  EXPECT_EQ(TheGameFlow().step.MayMoveFlag(), 1);
  EXPECT_EQ(TheGameFlow().scroll.ScrollingFlag(), 0);
  // Copied now, because fresh_ draws onto the same back surface below.
  const std::vector<uint8_t> walked = BackSurface.Get()->CopyPixels();

  // The thread waits for its next pulse: the back surface is the test's.
  fresh_.WorldModel().SetPlayerPosition(kStart.x + 1, kStart.y);
  fresh_.Teleport(kStart.x + 1, kStart.y, 0, 0);
  fresh_.SwapViewSurfaces();
  fresh_.Render(0);
  EXPECT_EQ(walked, BackSurface.Get()->CopyPixels());
}

TEST_F(DrawingThreadTest, TheHelpPageTakesTheWorldsPlaceAndAWindowIsNeverFlipped) {
  ASSERT_TRUE(testing_support::WriteDemoPictures());
  StartResumed();
  struct Case {
    bool help, windowed;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {false, false, {"world wait", "tile view", "boxes", "widget tree", "cursor", "flip"}},
      {true, false, {"help", "cursor", "flip"}},
      {true, true, {"help", "cursor"}},
      {false, true, {"world wait", "tile view", "boxes", "widget tree", "cursor"}}};
  int frames = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "help " << c.help << " windowed " << c.windowed);
    // Help and window mode may change only between frames; otherwise a frame under way could
    // record steps of both settings.
    ASSERT_TRUE(drawing_.WaitUntilWaiting());
    if (c.help && !TheHelpScreen.IsShown()) TheHelpScreen.Open();
    if (!c.help && TheHelpScreen.IsShown()) TheHelpScreen.Close();
    TheDisplay->SetWindowed(c.windowed);
    drawing_.ClearSteps();
    drawing_.Tick();
    ASSERT_TRUE(drawing_.WaitForFrames(++frames));
    EXPECT_EQ(drawing_.Steps(), c.steps);
  }
  // Back to the windowed display that the fixture sets up.
  TheDisplay->SetWindowed(true);
}

TEST_F(DrawingThreadTest, AQuitEndsTheWaitForTheWorld) {
  WorldReadyFlag = 0;
  StartResumed();
  ASSERT_TRUE(drawing_.WaitUntilWaiting());
  drawing_.Tick();
  // The quit has to come while the frame stands in its wait for the world, not before the thread
  // got there.
  ASSERT_TRUE(testing_support::Eventually([&] {
    const std::vector<std::string> steps = drawing_.Steps();
    return !steps.empty() && steps.back() == "world wait";
  }));
  Quit();
  EXPECT_FALSE(runner_.Thread().Running());
  EXPECT_EQ(drawing_.Frames(), 0);
}

TEST_F(DrawingThreadTest, WhileTheMenuHoldsTheThreadAnActivationDrawsNoFrame) {
  StartResumed();
  drawing_.Tick();
  ASSERT_TRUE(drawing_.WaitForFrames(1));
  runner_.HoldAtEntry();
  EXPECT_TRUE(drawing_.EntryGate().IsHolding());
  // The window loses the focus and gets it back.
  TheDrawingGate.Pause();
  // This gate is not the entry gate: opening it again must not release a thread that the menu
  // holds.
  TheDrawingGate.Resume();
  drawing_.Tick();
  EXPECT_TRUE(drawing_.EntryGate().WaitUntilHolding(10000));
  EXPECT_EQ(drawing_.Frames(), 1);
  // The next entry lets it go on with the pulse it missed.
  runner_.Resume();
  EXPECT_TRUE(drawing_.WaitForFrames(2));
}

TEST_F(DrawingThreadTest, AnEntryThatLetsTheThreadGoBeforeItStoodHeldEndsTheHold) {
  StartResumed();
  ASSERT_TRUE(drawing_.WaitUntilWaiting());
  // Declared outside the block because the destructor of a future from std::async waits for its
  // task. Inside, it would run before the tile map's lock is released, and the frame that the hold
  // waits for could not end.
  std::future<void> hold;
  {
    // A frame under way, held up at the tile map.
    const TileSetLockGuard tiles(town_, 0);
    drawing_.Tick();
    ASSERT_TRUE(testing_support::Eventually([&] {
      const std::vector<std::string> steps = drawing_.Steps();
      return !steps.empty() && steps.back() == "world wait";
    }));
    // The menu holds the thread, and the next entry lets it go before the
    // frame is done.
    hold = std::async(std::launch::async, [&] { runner_.HoldAtEntry(); });
    // The hold must have been asked for before Resume, or there would be nothing for Resume to
    // take back.
    ASSERT_TRUE(testing_support::Eventually([&] { return drawing_.EntryGate().IsPaused(); }));
    runner_.Resume();
  }
  const bool ended = hold.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  // Without the quit, the failing assertion below would return into the future's destructor, which
  // would wait for the hold without end.
  if (!ended) Quit();  // which ends any wait
  ASSERT_TRUE(ended) << "the hold waited for a thread that was let go";
  // The thread goes on drawing.
  drawing_.Tick();
  // The first frame is the one that was held up at the tile map.
  EXPECT_TRUE(drawing_.WaitForFrames(2));
  EXPECT_FALSE(drawing_.EntryGate().IsHolding());
}

}  // namespace
