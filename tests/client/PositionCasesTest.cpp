// The position, object-list, teleport, target, time and lightning cases,
// against a view and a walking that record their calls and the locks around
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "audio/GameSoundTable.h"
#include "client/cases/DrawingThreadControl.h"
#include "client/cases/PacketTypeStats.h"
#include "client/cases/PositionCases.h"
#include "core/ClientConfig.h"
#include "core/StatusIcons.h"
#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "net/MVNPacketException.h"
#include "platform/time/Clock.h"
#include "platform/window/Window.h"
#include "tests/client/HandlerFixture.h"
#include "tests/client/ScrollStandIn.h"
#include "tests/support/Eventually.h"

namespace {

using testing_support::HandlerFixture;
using testing_support::RecordingPositionView;
using testing_support::RecordingWalkingHooks;
using Calls = std::vector<std::string>;

// 0x000F4241 in the packets written out as hex below.
constexpr uint32_t kOwnId = 1000001;
// 0x03E8 in the hex packets; both coordinates start here.
constexpr int16_t kHome = 1000;

class PositionCasesTest : public HandlerFixture {
 protected:
  // A window has to exist for the tests that wait for the game to close it. Fresh comes last, as
  // it builds on the state the base class sets up.
  void SetUp() override {
    HandlerFixture::SetUp();
    platform::ResetWindowsForTest();
    platform::RegisterWindowClass("PositionCasesTest", &platform::DefWindowProc);
    platform::CreateWindow("PositionCasesTest", "", 0, 0, 0, 0);
    Fresh();
  }
  // The locks are checked while the recorder still exists. The hooks are then cleared before the
  // base class winds down, because the globals hold plain pointers to recorders that die with the
  // fixture.
  void TearDown() override {
    CheckLocks();
    SetPositionView(nullptr);
    SetWalkingHooks(nullptr);
    SetDrawingThreadControl(nullptr);
    clock.OnSleep(nullptr);
    platform::ResetWindowsForTest();
    HandlerFixture::TearDown();
  }

  // New recorders, the game's flow and the view's state as at start, the
  // player home at (1000, 1000) of the surface with the view on screen, and
  // nothing sent.
  void Fresh() {
    // Tests with a table call Fresh for every row, which replaces the recorder; what the old one
    // found wrong with the locks has to be checked before it is lost. On the first call there is
    // none yet.
    if (view) CheckLocks();
    view = std::make_unique<RecordingPositionView>();
    walking = std::make_unique<RecordingWalkingHooks>();
    SetPositionView(view.get());
    SetWalkingHooks(walking.get());
    TheGameLoopState.ResetForTest();
    testing_support::ResetViewStateForTest();
    ThePlayer.id = static_cast<int32_t>(kOwnId);
    ThePlayer.x = ThePlayer.y = kHome;
    ThePlayer.world = 0;
    // With the flag at 1 the view counts as on screen, so that small moves scroll; tests of an
    // off-screen view set it back to 0.
    WorldReadyFlag = 1;
    ForgetSent();
  }
  void CheckLocks() { EXPECT_EQ(view->Faults(), Calls{}); }

  // The 5 is what an own move stores as playerLight; 5, 3 and 80 come back as arguments of
  // MoveObject when the object is someone else.
  static game_packets::ObjectMoved Moved(uint32_t id, uint16_t x, uint16_t y) {
    game_packets::ObjectMoved m;
    m.object = {x, y, 1, 0, id, 5, 3, 80};
    return m;
  }
  static game_packets::OwnPosition At(uint16_t x, uint16_t y, uint16_t world = 0) {
    return {x, y, world};
  }
  // What the rebuild of the view around (x, y) asks, with the objects
  // shifted by (dx, dy).
  static Calls Rebuild(int x, int y, int world, int dx, int dy) {
    // The order matters as much as the calls: the view is rebuilt and shifted first, then the
    // surfaces are swapped, and the facing is set last. The brackets record the locks around each
    // call.
    return {"SpawnFixedObjects [TW]",
            "Teleport " + std::to_string(x) + " " + std::to_string(y) + " " +
                std::to_string(world) + " 0 [TW]",
            "ScrollView " + std::to_string(dx) + " " + std::to_string(dy) + " [TW]",
            "SelectPlayerDrawing 1 [TW]",
            "SwapViewSurfaces [T]",
            "SetFacing 2 [W]"};
  }
  static Calls Join(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  std::unique_ptr<RecordingPositionView> view;
  std::unique_ptr<RecordingWalkingHooks> walking;
};

TEST_F(PositionCasesTest, OwnObjectMoveScrollsOneTileCutsCorrectionsAndRebuildsAfterAJump) {
  // Up to three tiles off is cut to one tile on each axis and scrolled, so 998, 998 leads to 999,
  // 999. Eleven tiles off rebuilds the view at the full target, with the shift handed to
  // ScrollView held within -127 and 127.
  struct Case {
    const char* name;
    uint16_t x, y;
    Calls calls;
    bool stepPending;
    int stepDx;
  } cases[] = {
      {"same position", 1000, 1000, {"SelectMusic 1"}, false, 0},
      {"one east",
       1001,
       1000,
       {"SelectMusic 1", "Move 1001 1000 [TW]", "SetFacing 6 [TW]"},
       true,
       1},
      {"three east, cut",
       1003,
       1000,
       {"SelectMusic 1", "Move 1001 1000 [TW]", "SetFacing 6 [TW]"},
       true,
       1},
      {"two up-left, cut",
       998,
       998,
       {"SelectMusic 1", "Move 999 999 [TW]", "SetFacing 7 [TW]"},
       true,
       -1},
      {"eleven east", 1011, 1000, Join({"SelectMusic 1"}, Rebuild(1011, 1000, 0, 11, 0)), false, 0},
      // Cut to a byte the jump would look like no move at all.
      {"256 east", 1256, 1000, Join({"SelectMusic 1"}, Rebuild(1256, 1000, 0, 127, 0)), false, 0},
      {"250 west", 750, 1000, Join({"SelectMusic 1"}, Rebuild(750, 1000, 0, -127, 0)), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    TheVisualObjectList.Own.playerWalkFacing = 4;
    Handle(Moved(kOwnId, c.x, c.y));
    EXPECT_EQ(view->Calls(), c.calls);
    const bool same = c.x == kHome && c.y == kHome;
    EXPECT_EQ(walking->Calls(), same ? Calls{"CancelWalk Cancel walk: same position"} : Calls{});
    // The answer for the same position ends the walk and gives the player leave to step again; a
    // real move does not.
    EXPECT_EQ(TheGameFlow().step.MayMoveFlag(), same ? 1 : 0);
    EXPECT_EQ(PendingStep.active.load(), c.stepPending ? 1 : 0);
    if (c.stepPending) {
      EXPECT_EQ(PendingStep.dx.load(), c.stepDx);
      // The player's tile changes at once, while the scroll itself stays pending for the drawing
      // thread.
      EXPECT_EQ(ThePlayer.x, kHome + c.stepDx);
      EXPECT_EQ(ThePlayer.playerLight, 5);
    }
    if (!c.stepPending && !same) {
      EXPECT_EQ(ThePlayer.x, c.x);
      EXPECT_EQ(ThePlayer.world, 0);
      EXPECT_EQ(TheGameFlow().scroll.ScrollingFlag(), 1);
    }
    // Packet 1 never asks the drawing thread to confirm a cut correction.
    EXPECT_EQ(TheGameFlow().PositionReportPending.load(), 0);
    EXPECT_EQ(SentTypes(), std::vector<uint16_t>{});
  }
}

TEST_F(PositionCasesTest, AnOwnMoveWhileTheViewIsOffScreenRebuildsInPlaceOfAScroll) {
  // Off screen no frame would take a pending step, so even a move of one tile goes through the
  // rebuild.
  WorldReadyFlag = 0;
  Handle(Moved(kOwnId, 1001, 1000));
  EXPECT_EQ(view->Calls(), Join({"SelectMusic 1"}, Rebuild(1001, 1000, 0, 1, 0)));
  EXPECT_EQ(PendingStep.active.load(), 0);
}

TEST_F(PositionCasesTest, OwnMovesAreIgnoredDuringATeleportAndOthersQueuedInTheWorldList) {
  TheGameFlow().TeleportPendingFlag = 1;
  Handle(Moved(kOwnId, 1001, 1000));
  // 5000 lies outside the world and would otherwise end the game with a message; none is posted,
  // so the position was dropped before the range check.
  Handle(Moved(kOwnId, 5000, 1000));  // not even checked
  EXPECT_EQ(view->Calls(), Calls{});
  EXPECT_EQ(walking->Calls(), Calls{});
  EXPECT_EQ(ThePlayer.x, kHome);
  EXPECT_TRUE(Messages().empty());

  Handle(Moved(42, 1003, 1004));
  // Worked out with the client's own mapping, so the test covers passing the type on, not the
  // mapping itself.
  const uint16_t type = packet_codec::RemapObjectType(1, false);
  EXPECT_EQ(view->Calls(),
            Calls{"MoveObject 42 1003 1004 0 0 80 " + std::to_string(type) + " 5 3 [TW]"});
}

TEST_F(PositionCasesTest, ATargetFifteenTilesAwayIsReportedAndForgottenAsIsOneTheServerDrops) {
  struct Case {
    const char* name;
    int32_t targetX;
    bool viaPacket36;
    bool lost;
  } cases[] = {
      {"14 tiles away", 1014, false, false},
      {"15 tiles away", 1015, false, true},
      {"15 tiles away on y", -1, false, true},
      {"forgotten by the server", 1002, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // A targetX of -1 picks the row for the other axis: the target stands at 1000, 985. The
    // distances in the names are counted from home; from the tile moved to, 1001, the target at
    // 1015 is 14 tiles away.
    const int32_t tx = c.targetX < 0 ? 1000 : c.targetX, ty = c.targetX < 0 ? 985 : 1000;
    CurrentTarget.Select(77, tx, ty, 100);
    if (c.viaPacket36)
      Handle(game_packets::ForgetTarget{});
    else
      Handle(Moved(kOwnId, 1001, 1000));
    const TargetRecord after = CurrentTarget.Get();
    EXPECT_EQ(after.id, c.lost ? 0 : 77);
    EXPECT_EQ(after.HasTile(), !c.lost);
    const Calls calls = view->Calls();
    const bool textCleared =
        std::find(calls.begin(), calls.end(), "SetObjectTextOffset 77 0 [W]") != calls.end();
    EXPECT_EQ(textCleared, c.lost);
    // Only a target lost by distance is reported; when packet 36 itself says to forget it, the
    // server already knows.
    const bool reported = c.lost && !c.viaPacket36;
    // Stops the test here on a mismatch, since SentAs below needs a first packet to read.
    ASSERT_EQ(SentTypes(), reported ? std::vector<uint16_t>{36} : std::vector<uint16_t>{});
    if (reported) {
      const auto report = SentAs<client_packets::TargetOutOfRange>(0);
      EXPECT_EQ(report.id, 77u);
      EXPECT_EQ(report.x, tx);
      EXPECT_EQ(report.y, ty);
    }
  }
}

// Positions outside the world end the game: text 98 in white for 0 ms, the
// close 2500 ms later, the case's CPU time not counted. 3072 is inside.
TEST_F(PositionCasesTest, AnImpossiblePositionShowsText98AndClosesTheWindow2500MsLater) {
  struct Case {
    const char* name;
    std::string hex;
    uint16_t type;
    bool ends;
  } cases[] = {
      {"1 at 3073", "0001 0C01 03E8 0001 000F4241 00 00 00", 1, true},
      {"1 at FF FF", "0001 FFFF 03E8 0001 000F4241 00 00 00", 1, true},
      {"1 at 3072", "0001 0C00 03E8 0001 000F4241 00 00 00", 1, false},
      {"9 at y 3073", "0009 03E8 0C01 0000", 9, true},
      {"9 in world 3", "0009 03E8 03E8 0003", 9, true},
      {"57 at FF FF", "0039 FFFF 03E8 0000", 57, true},
  };
  const std::string text98 = TheLanguageText.GetText(98);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    ClosePosted();
    const HandlerFixture::Message shown{text98, 0xFFFFFF, 0};
    const int32_t slot = PacketStatistics::SlotOf(static_cast<int16_t>(c.type));
    // The statistics run on from row to row, so the checks below compare with the values from
    // before the packet.
    const uint32_t count = PacketTypeStats.PacketCount(slot);
    const uint32_t time = PacketTypeStats.TotalTime(slot);

    const size_t before = Messages().size();
    // Exactly one new message, and it is text 98; a second one would fail this too.
    const auto shownOnce = [&] {
      const std::vector<HandlerFixture::Message> now = Messages();
      return now.size() == before + 1 && now.back() == shown;
    };

    // Time stands still on this clock until Advance is called, so the 2500 ms can be tested to the
    // millisecond without waiting for them.
    platform::ManualClock manual(5000);
    platform::SetClock(&manual);
    // An impossible position keeps the handler asleep until the close, so it needs a thread of its
    // own while this one moves the clock.
    std::thread packetThread([&] { HandleHex(c.hex); });
    if (c.ends) {
      // The packet thread must be asleep before the clock moves; time advanced earlier would not
      // count towards its 2500 ms.
      EXPECT_TRUE(manual.WaitForSleepers(1));
      EXPECT_TRUE(shownOnce());
      EXPECT_FALSE(ClosePosted());
      manual.Advance(2499);
      EXPECT_FALSE(ClosePosted());
      // 2499 ms left the window open; this last one completes the 2500.
      manual.Advance(1);
    }
    packetThread.join();
    // The manual clock is local to the loop, so the fixture's clock goes back in once the packet
    // thread has ended and can no longer use it.
    platform::SetClock(&clock);

    EXPECT_EQ(ClosePosted(), c.ends);
    EXPECT_EQ(shownOnce(), c.ends);
    EXPECT_EQ(PacketTypeStats.PacketCount(slot), count + 1);
    if (c.ends) {
      EXPECT_EQ(PacketTypeStats.TotalTime(slot), time);
      EXPECT_EQ(ThePlayer.x, kHome);
    }
  }
}

TEST_F(PositionCasesTest, OwnPositionAnswersRequestsWalksOnEndsRefusedStepsAndMovesTheView) {
  // The same position means three things. With a request pending it answers that request, and the
  // player either stops or, if the walk is not done, sends the next step. Without one it refuses
  // the last step, so pending actions are cleared and the walk is cancelled. Any other position
  // moves the view: one tile by a scroll, a jump or another world by a rebuild.
  struct Case {
    const char* name;
    game_packets::OwnPosition at;
    bool request;
    bool walkDone;
    uint16_t direction;
    Calls view;
    Calls walking;
    uint8_t mayMove;
    std::vector<uint16_t> sent;
    // Set when the correction was cut: the player stands on 1001 while the server said 1002, so
    // the position is still to be confirmed. Packet 1 cuts in the same way but leaves this at 0.
    bool reportPending;
  } cases[] = {
      {"time-out answer, walk done",
       At(1000, 1000),
       true,
       true,
       0,
       {},
       {"IsWalkDone"},
       1,
       {},
       false},
      {"time-out answer, walking on to the right",
       At(1000, 1000),
       true,
       false,
       3,
       {},
       {"IsWalkDone", "GetWalkDirection"},
       0,
       {3},
       false},
      {"refused step",
       At(1000, 1000),
       false,
       false,
       3,
       {},
       {"ClearPendingActions", "CancelWalk Cancel walk: step refused"},
       1,
       {},
       false},
      {"one east",
       At(1001, 1000),
       false,
       true,
       0,
       {"SetFacing 2 [W]", "Move 1001 1000 [TW]", "SetFacing 6 [TW]"},
       {},
       0,
       {},
       false},
      {"two east, cut and to be confirmed",
       At(1002, 1000),
       false,
       true,
       0,
       {"SetFacing 2 [W]", "Move 1001 1000 [TW]", "SetFacing 6 [TW]"},
       {},
       0,
       {},
       true},
      {"another world",
       At(1000, 1000, 1),
       false,
       true,
       0,
       Join({"SetFacing 2 [W]"}, Rebuild(1000, 1000, 1, 0, 0)),
       {},
       0,
       {},
       false},
      {"256 south",
       At(1000, 1256),
       false,
       true,
       0,
       Join({"SetFacing 2 [W]"}, Rebuild(1000, 1256, 0, 0, 127)),
       {},
       0,
       {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    TheGameFlow().PositionRequestPending = c.request ? 1 : 0;
    walking->done = c.walkDone;
    walking->direction = c.direction;
    // Starts at 0, so that a time found afterwards was set by the case; it is set only when a
    // request was answered.
    TheGameFlow().step.SetLastStepTime(0);
    Handle(c.at);
    EXPECT_EQ(view->Calls(), c.view);
    EXPECT_EQ(walking->Calls(), c.walking);
    EXPECT_EQ(TheGameFlow().step.MayMoveFlag(), c.mayMove);
    EXPECT_EQ(SentTypes(), c.sent);
    EXPECT_EQ(TheGameFlow().PositionRequestPending.load(), 0);
    EXPECT_EQ(TheGameFlow().PositionReportPending.load(), c.reportPending ? 1 : 0);
    EXPECT_EQ(TheGameFlow().step.LastStepTime(), c.request ? clock.NowMs() : 0u);
    EXPECT_EQ(ThePlayer.world, c.at.world);
    // True for the two rows that move east in world 0. The jump south and the change of world are
    // rebuilt and leave no step pending.
    const bool step = c.at.world == 0 && c.at.y == kHome && c.at.x != kHome;
    EXPECT_EQ(PendingStep.active.load(), step ? 1 : 0);
    if (step) {
      EXPECT_EQ(PendingStep.dx.load(), 1);
    }
  }
}

TEST_F(PositionCasesTest, OwnPositionWaitsForTheLastScrollOnlyWhileAFrameWillTakeIt) {
  // Off screen, or with the drawing thread held for the next entry, no frame
  // takes the step: no wait.
  testing_support::ScrollStandIn held;
  held.CreateSuspended();
  SetDrawingThreadControl(&held);
  // A wait here would never end: the quit flag ends it at its first sleep.
  clock.OnSleep([](uint32_t) { QuitFlag = 1; });
  WorldReadyFlag = 0;
  PendingStep.dx = 1;
  PendingStep.active = 1;
  Handle(At(1001, 1000));
  EXPECT_EQ(clock.Sleeps(), std::vector<uint32_t>{});
  // The move rebuilds off screen.
  EXPECT_EQ(view->Calls(), Join({"SetFacing 2 [W]"}, Rebuild(1001, 1000, 0, 1, 0)));
  EXPECT_EQ(PendingStep.active.load(), 0);
  // Fresh puts the view back on screen, so this second part rests on the suspended thread alone to
  // show that there is no wait.
  Fresh();
  PendingStep.active = 1;
  Handle(At(kHome, kHome));
  EXPECT_EQ(clock.Sleeps(), std::vector<uint32_t>{});
  EXPECT_EQ(TheGameFlow().step.MayMoveFlag(), 1);
  QuitFlag = 0;

  // On screen with a thread that draws: the answer waits in 10 ms sleeps
  // until the scroll takes the step.
  Fresh();
  testing_support::ScrollStandIn drawing;
  drawing.CreateSuspended();
  drawing.SetLate(true);
  drawing.Resume();
  SetDrawingThreadControl(&drawing);
  // An earlier move to 1001 is already stored while its scroll is still pending; the next position
  // follows before a frame has taken it.
  ThePlayer.x = 1001;
  PendingStep.dx = 1;
  PendingStep.dy = 0;
  PendingStep.active = 1;
  clock.OnSleep([&](uint32_t) { drawing.SetLate(false); });
  Handle(At(1002, 1000));
  clock.OnSleep(nullptr);
  const std::vector<uint32_t> sleeps = clock.Sleeps();
  ASSERT_FALSE(sleeps.empty());
  // How many sleeps there are depends on the thread's timing, so only their length is checked.
  EXPECT_EQ(std::set<uint32_t>(sleeps.begin(), sleeps.end()), std::set<uint32_t>{10});
  EXPECT_EQ(view->Calls(), (Calls{"SetFacing 2 [W]", "Move 1002 1000 [TW]", "SetFacing 6 [TW]"}));
  // The second step is taken on the other thread, so it has to be waited for.
  ASSERT_TRUE(testing_support::Eventually([&] { return drawing.Steps() == 2; }));
  // Both steps of one tile arrived. Without the wait the second would have overwritten the first,
  // and the view would be a tile behind the player.
  EXPECT_EQ(drawing.SumDx(), 2);
}

TEST_F(PositionCasesTest, QuittingEndsTheWaitForTheLastScroll) {
  // A thread that draws, its frame yet to come.
  testing_support::ScrollStandIn drawing;
  drawing.CreateSuspended();
  drawing.SetLate(true);
  drawing.Resume();
  SetDrawingThreadControl(&drawing);
  PendingStep.active = 1;
  int sleeps = 0;
  clock.OnSleep([&](uint32_t) {
    if (++sleeps == 3) QuitFlag = 1;
  });
  Handle(At(1001, 1000));
  EXPECT_EQ(sleeps, 3);
  EXPECT_EQ(view->Calls(), Calls{});
  EXPECT_EQ(ThePlayer.x, kHome);
  // The position is dropped whole: neither the view nor the player moves, and the old step is
  // still pending.
  EXPECT_EQ(PendingStep.active.load(), 1);
}

TEST_F(PositionCasesTest, ObjectListsSkipTheOwnIdAndAPendingRequestIsSentOnce) {
  const uint16_t type = packet_codec::RemapObjectType(7, false);
  const std::string t = std::to_string(type);
  game_packets::ObjectsInView inView;
  // The player's own record stands in the middle, so skipping it must not end the list. In the
  // last record -1 & 0xFF is the byte 255, which reaches the view as -1.
  inView.objects = {{1001, 1002, 7, 0, 5, 1, 2, 90},
                    {1000, 1000, 7, 0, kOwnId, 0, 0, 0},
                    {999, 998, 7, 0, 6, -1 & 0xFF, 0, 100}};
  TheGameFlow().ObjectListRequestFlag = 1;
  Handle(inView);
  Handle(inView);
  EXPECT_EQ(view->Calls(), (Calls{"AddObject 5 " + t + " 1001 1002 1 2 0 90 [TW]",
                                  "AddObject 6 " + t + " 999 998 -1 0 0 100 [TW]",
                                  "AddObject 5 " + t + " 1001 1002 1 2 0 90 [TW]",
                                  "AddObject 6 " + t + " 999 998 -1 0 0 100 [TW]"}));
  // The first list finds the request flag set, clears it and sends the 46; the second adds its
  // objects again but asks for nothing.
  EXPECT_EQ(SentTypes(), std::vector<uint16_t>{46});

  Fresh();
  TheGameFlow().ObjectListRequestFlag = 1;
  Handle(game_packets::RepeatObjectRequest{});
  Handle(game_packets::RepeatObjectRequest{});
  EXPECT_EQ(SentTypes(), std::vector<uint16_t>{46});
  EXPECT_EQ(TheGameFlow().ObjectListRequestFlag.load(), 0);
}

TEST_F(PositionCasesTest, ObjectsAroundPutTheViewOnScreenAndAShortListKeepsWhatItRead) {
  const std::string t = std::to_string(packet_codec::RemapObjectType(7, false));
  // Two records: object 5 at 1001, 1002 with 0x5A = 90 at its end, then the player's own, which is
  // skipped. A complete list therefore adds one object.
  const std::string records =
      " 03E9 03EA 0007 00000005 01 02 5A"
      " 03E8 03E8 0007 000F4241 00 00 00";
  struct Case {
    const char* name;
    std::string count;
    std::string tail;
    bool complete;
  } cases[] = {
      {"complete", "0002", "", true},
      {"three counted, two there", "0003", "", false},
      {"cut inside the third", "0003", " 03E8 03E8 0007", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    WorldReadyFlag = 0;
    TheGameFlow().TeleportPendingFlag = 1;
    // The handler has to catch the short read itself: an exception that got out would have the
    // packet dropped before the view is put on screen.
    EXPECT_NO_THROW(HandleHex("002E 00 0000 " + c.count + records + c.tail));
    Calls expected{"AddObject 5 " + t + " 1001 1002 1 2 0 90 [TW]"};
    if (c.complete) expected.push_back("ResumeMusic");
    EXPECT_EQ(view->Calls(), expected);
    // Holds for the short lists too. With the teleport still pending, the player's own moves would
    // go on being ignored.
    EXPECT_EQ(WorldReadyFlag.load(), 1);
    EXPECT_EQ(TheGameFlow().TeleportPendingFlag.load(), 0);
  }
}

TEST_F(PositionCasesTest, ATeleportBeforeTheObjectsArrivedOnlyResetsTheMusicAndAShortOneIsRaised) {
  WorldReadyFlag = 0;
  HandleHex("0039");  // not read: a short one passes too
  Handle(game_packets::Teleport{2000, 2100, 1});
  EXPECT_EQ(view->Calls(), (Calls{"ResetMusic", "ResetMusic"}));
  EXPECT_EQ(walking->Calls(), Calls{});
  EXPECT_EQ(ThePlayer.x, kHome);
  EXPECT_EQ(TheGameFlow().TeleportPendingFlag.load(), 0);
  EXPECT_EQ(SentTypes(), std::vector<uint16_t>{});

  // Once ready, a short one is raised and leaves no teleport pending.
  WorldReadyFlag = 1;
  bool raised = false;
  try {
    // 07D0 is x = 2000, and the packet ends there. The read fails before anything is changed, so
    // the pending flag and the player's place are as before.
    HandleHex("0039 07D0");
  } catch (const MVNPacketException&) {
    raised = true;
  }
  EXPECT_TRUE(raised);
  EXPECT_EQ(TheGameFlow().TeleportPendingFlag.load(), 0);
  EXPECT_EQ(ThePlayer.x, kHome);
}

TEST_F(PositionCasesTest, ATeleportRebuildsTheViewAtTheNewPlaceBehindAFadeAndAsksForTheObjects) {
  // A step left over from the old place; the rebuild has to drop it, or the new view would be
  // scrolled by it.
  PendingStep.active = 1;
  Handle(game_packets::Teleport{2000, 2100, 1});
  // The old objects are removed after the fade out and before the new place is built, and the fade
  // in starts before the surfaces are swapped. The shift is 0 0, as nothing of the old view is
  // carried over.
  EXPECT_EQ(view->Calls(),
            (Calls{"ResetMusic", "FadeOut", "RemoveAll [W]", "SetRedrawFlag",
                   "SpawnFixedObjects [TW]", "Teleport 2000 2100 1 1 [TW]", "ScrollView 0 0 [TW]",
                   "SelectPlayerDrawing 1 [TW]", "StartFadeIn [T]", "UpdateLight 0 0 0 100 [T]",
                   "SwapViewSurfaces [T]", "SelectMusic 0"}));
  EXPECT_EQ(walking->Calls(), Calls{"CancelWalk Cancel walk: teleport"});
  EXPECT_EQ(ThePlayer.x, 2000);
  EXPECT_EQ(ThePlayer.y, 2100);
  EXPECT_EQ(ThePlayer.world, 1);
  EXPECT_EQ(PendingStep.active.load(), 0);
  EXPECT_EQ(TheGameFlow().TeleportPendingFlag.load(), 1);
  // The request has gone out, yet the flag stays set: the next object list will send one more 46
  // and clear it.
  EXPECT_EQ(TheGameFlow().ObjectListRequestFlag.load(), 1);
  EXPECT_EQ(SentTypes(), std::vector<uint16_t>{46});
  // Each lock site names itself.
  const std::vector<int32_t>& tags = view->SiteTags();
  EXPECT_EQ(std::set<int32_t>(tags.begin(), tags.end()).size(), tags.size());

  // Own moves wait for the objects of the new place.
  Handle(Moved(kOwnId, 2001, 2100));
  EXPECT_EQ(ThePlayer.x, 2000);
}

TEST_F(PositionCasesTest, LightningKillsLightsAtOnceAndThunders250MsLater) {
  struct Case {
    const char* name;
    int32_t draw;
    uint8_t volume;
    size_t sound;
  } cases[] = {
      {"even: Vampire Dying", 0, 7, kAlertSoundId},
      {"odd: Freeze", 1, 10, kFreezeSoundId},
      {"odd, silent", 1, 0, kFreezeSoundId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // Put back for each row, since the row before left it at 1.
    ThePlayer.dead = 0;
    // Equal bounds leave the draw one possible value, which fixes whether it is even or odd.
    LightningRandom.SetBounds(c.draw, c.draw);
    TheClientConfig.SoundVolume = c.volume;
    Calls atSleep;
    // Copies the calls made up to the 250 ms sleep: the light is already out by then, and no sound
    // has been touched.
    clock.OnSleep([&](uint32_t ms) {
      if (ms == 250) atSleep = view->Calls();
    });
    Handle(game_packets::Lightning{});
    clock.OnSleep(nullptr);
    EXPECT_EQ(ThePlayer.dead, 1);
    EXPECT_EQ(atSleep, Calls{"UpdateLight 1 0 0 100 [W]"});
    const std::string s = std::to_string(c.sound);
    Calls expected{"UpdateLight 1 0 0 100 [W]",
                   "SetSoundVolume " + s + " " + std::to_string(c.volume)};
    // At volume 0 the volume is still set, but the sound is not started.
    if (c.volume != 0) expected.push_back("PlaySound " + s);
    EXPECT_EQ(view->Calls(), expected);
  }
  // The random source and the configuration are globals, so both are put back for the tests that
  // follow.
  LightningRandom.SetBounds(0, 0xFFFF);
  TheClientConfig.SoundVolume = 10;
}

TEST_F(PositionCasesTest, TheTimeOfDayGoesToTheClock) {
  // One byte each for second, minute, hour, day, week and month, then two for the year: 0x30 is 48
  // and 0x03E9 is 1001.
  HandleHex("002D 30 0F 0C 03 02 05 03E9");
  EXPECT_EQ(TheGameClock.second.load(), 48);
  EXPECT_EQ(TheGameClock.minute.load(), 15);
  EXPECT_EQ(TheGameClock.hour.load(), 12);
  EXPECT_EQ(TheGameClock.day.load(), 3);
  EXPECT_EQ(TheGameClock.week.load(), 2);
  EXPECT_EQ(TheGameClock.month.load(), 5);
  EXPECT_EQ(TheGameClock.year.load(), 1001);
  EXPECT_EQ(view->Calls(), Calls{});
}

}  // namespace
