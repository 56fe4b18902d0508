// The maintenance thread's passes, stage by stage, with sleeps that return
// at once and move the clock on.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/cases/DrawingThreadControl.h"
#include "client/loop/GameLoopStage.h"
#include "client/loop/GameMouse.h"
#include "client/loop/MaintenanceThread.h"
#include "client/loop/TimedMessageList.h"
#include "core/LanguageText.h"
#include "core/TextFormat.h"
#include "platform/window/Window.h"
#include "tests/client/GameLoopFixture.h"
#include "tests/support/InstantClock.h"
#include "ui/BoxLockOrder.h"

namespace {

namespace dik = platform::dik;
using testing_support::InstantClock;

// Well above zero, so that a step time of 0 means nothing was stamped and kStart means the stage
// under test stamped it.
constexpr uint32_t kStart = 100000;

class MaintenanceLoopTest : public testing_support::GameLoopFixture {
 protected:
  // The loop with its pauses recorded; each moves the clock on.
  class Loop : public MaintenanceLoop {
   public:
    using MaintenanceLoop::MaintenanceLoop;
    std::vector<uint32_t> pauses;
    // Makes Pause() throw before it records or sleeps, so a failed pause leaves the list and the
    // clock as they were.
    bool failPauses = false;

   protected:
    void Pause(uint32_t ms) override {
      if (failPauses) throw std::runtime_error("pause failed");
      pauses.push_back(ms);
      platform::SleepMs(ms);
    }
  };

  MaintenanceLoopTest() { TheGameFlow().step.SetMayMoveFlag(1); }
  ~MaintenanceLoopTest() override {
    SetGameMouseHandler(nullptr);
    TheLanguageText.Free();
  }

  InstantClock clock_{kStart};
  Loop loop_{TheGameLoopState};
};

// Keys, cells and flags before one keyboard stage, and what it does.
struct KeyCase {
  const char* name;
  std::vector<uint8_t> keys;
  // Column and row of the cells marked occupied. The figure stands at (10, 15): Up tests (10, 14),
  // and Down with Right tests (11, 16).
  std::vector<std::pair<int, int>> blocked;
  uint8_t mayMove = 1;
  int32_t boxTookKey = 0;
  uint8_t teleport = 0;
  // Payloads in hex, none if no step goes out. The two bytes are the packet's type and the step's
  // direction in one: 0008 is type 8, up and left.
  std::vector<const char*> sent;
  // Whether the keys end the walk and the pending actions. They do so even if the step itself is
  // held back by an occupied cell or an unanswered step, but not if a box took the key or a
  // teleport is pending.
  bool cancels = true;
};

TEST_F(MaintenanceLoopTest, TheKeyboardStepsOncePerPassTowardsAFreeCell) {
  const KeyCase cases[] = {
      {"Up and Left together: the diagonal only", {dik::kUp, dik::kLeft}, {}, 1, 0, 0, {"0008"}},
      {"Home", {dik::kHome}, {}, 1, 0, 0, {"0008"}},
      {"Up into an occupied cell", {dik::kUp}, {{10, 14}}, 1, 0, 0, {}},
      {"a step still unanswered", {dik::kRight}, {}, 0, 0, 0, {}},
      {"a key the boxes took", {dik::kRight}, {}, 1, 1, 0, {}, false},
      {"a teleport under way", {dik::kRight}, {}, 1, 0, 1, {}, false},
      // The diagonal's cell taken: the next test whose keys are down steps.
      {"Down and Right, down-right taken",
       {dik::kDown, dik::kRight},
       {{11, 16}},
       1,
       0,
       0,
       {"0005"}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::HeadlessInput::Instance().Reset();
    SetKeys({});
    for (uint8_t key : c.keys) SetKeys({key});
    ClearHitGrids();
    for (auto [column, row] : c.blocked) OccupiedGrid.Set(column, row, 1);
    TheGameFlow().step.SetMayMoveFlag(c.mayMove);
    TheGameFlow().BoxTookKeyFlag = c.boxTookKey;
    TheGameFlow().TeleportPendingFlag = c.teleport;
    // Gives the keys something to cancel: a target six cells off, a walk to an object and three
    // pending actions. PendingCount() stays 4 if the keys leave them alone and falls to 0 if not.
    TheWalk().SetWalkTarget(kX - 6, kY);
    TheWalk().objectWalk.Start(0);
    for (PendingAction* pending : {&TheWalk().attack, &TheWalk().use, &TheWalk().action})
      pending->Set({});
    TheGameFlow().step.SetLastStepTime(0);

    loop_.WalkByKeyboard();
    EXPECT_EQ(TakeSent(), Payloads(c.sent));
    EXPECT_EQ(TheWalk().IsWalkDone(), c.cancels);
    EXPECT_EQ(PendingCount(), c.cancels ? 0 : 4);
    // A step sent closes the flag until the server answers; without one the flag keeps the case's
    // own value and the time stays 0.
    EXPECT_EQ(TheGameFlow().step.MayMoveFlag(), c.sent.empty() ? c.mayMove : 0);
    EXPECT_EQ(TheGameFlow().step.LastStepTime(), c.sent.empty() ? 0u : kStart);
  }
}

TEST_F(MaintenanceLoopTest, EachOfTheTwelveRowsTestsItsOwnCell) {
  for (size_t i = 0; i < KeyboardSteps.size(); ++i) {
    const KeyboardStep& row = KeyboardSteps[i];
    for (int alternative = 0; alternative < 2; ++alternative) {
      SCOPED_TRACE(testing::Message() << "row " << i + 1 << " keys " << alternative);
      platform::HeadlessInput::Instance().Reset();
      SetKeys({row.keys[size_t(alternative)]});
      // A first entry of 0 marks a row that needs one key only.
      if (row.alsoKeys[0] != 0) SetKeys({row.alsoKeys[size_t(alternative)]});
      // Every other cell taken: only this row can step.
      OccupiedGrid.Fill(1);
      OccupiedGrid.Set(row.column, row.row, 0);
      TheGameFlow().step.SetMayMoveFlag(1);
      loop_.WalkByKeyboard();
      EXPECT_EQ(TakeSent(), (std::vector<std::vector<uint8_t>>{{0, uint8_t(row.direction)}}));
      // Now the row's own cell is taken as well, and the same keys must send nothing, which shows
      // that this cell and no other let the step through.
      OccupiedGrid.Fill(1);
      // The step just sent cleared the flag; left at 0 it would stop the second try by itself and
      // prove nothing about the cell.
      TheGameFlow().step.SetMayMoveFlag(1);
      loop_.WalkByKeyboard();
      EXPECT_TRUE(TakeSent().empty());
    }
  }
  ClearHitGrids();
}

TEST_F(MaintenanceLoopTest, CtrlIsReadWithTheKeysAndKeptWhileTheWindowIsInactive) {
  platform::HeadlessInput& input = platform::HeadlessInput::Instance();
  for (uint8_t ctrl : {dik::kLeftControl, dik::kRightControl}) {
    SetKeys({ctrl});
    loop_.WalkByKeyboard();
    EXPECT_EQ(TheWalk().CtrlDownFlag.load(), 1);
    SetKeys({ctrl}, false);
    loop_.WalkByKeyboard();
    EXPECT_EQ(TheWalk().CtrlDownFlag.load(), 0);
  }
  SetKeys({dik::kLeftControl, dik::kRight});
  loop_.WalkByKeyboard();
  TakeSent();
  // A step is allowed again and Right is still down, so only the inactive window can hold the step
  // back.
  TheGameFlow().step.SetMayMoveFlag(1);
  SetKeys({dik::kLeftControl}, false);
  // Ctrl is already up, yet the flag must stay 1: with the window inactive the stage does not read
  // the keyboard, as the unchanged count of reads shows.
  WindowInactiveFlag = 1;
  const uint32_t reads = input.KeyboardReads();
  loop_.WalkByKeyboard();
  EXPECT_EQ(input.KeyboardReads(), reads);
  EXPECT_EQ(TheWalk().CtrlDownFlag.load(), 1);
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(MaintenanceLoopTest, RightHeldFivePassesUnansweredSendsOneStep) {
  TheWalk().SetWalkTarget(kX - 6, kY);
  SetKeys({dik::kRight});
  // Only the first pass sends, since its step clears the may-move flag. Five pauses of 20 ms make
  // 100 ms, too little for the 250 ms time-out to ask for the position.
  for (int pass = 0; pass < 5; ++pass) loop_.Pass();
  EXPECT_EQ(TakeSent(), Payloads({"0003"}));
  EXPECT_EQ(loop_.pauses, (std::vector<uint32_t>(5, MaintenanceLoop::kPassMs)));
  // The walk the key ended is traced once, not on every pass.
  EXPECT_EQ(debug_.All(), "Keyboard step\r\n");
}

TEST_F(MaintenanceLoopTest, AnUnansweredStepAsksForThePositionEveryQuarterSecond) {
  TheGameFlow().step.SetMayMoveFlag(0);
  TheGameFlow().step.SetLastStepTime(kStart);
  // The wait must exceed 250 ms: nothing at 100250, a request at 100251. The request stamps its
  // own time, so the next one is due at 100502 and not on the passes in between.
  clock_.Advance(250);
  loop_.RequestPositionAfterTimeout();
  EXPECT_TRUE(TakeSent().empty());
  clock_.Advance(1);
  loop_.RequestPositionAfterTimeout();
  EXPECT_EQ(TakeSent(), Payloads({"0009"}));
  EXPECT_EQ(TheGameFlow().step.LastStepTime(), kStart + 251);
  EXPECT_EQ(TheGameFlow().PositionRequestPending.load(), 1);
  EXPECT_EQ(TheGameFlow().StepTimeoutIconPending.load(), 1);

  clock_.Advance(250);
  loop_.RequestPositionAfterTimeout();
  EXPECT_TRUE(TakeSent().empty());
  clock_.Advance(1);
  loop_.RequestPositionAfterTimeout();
  EXPECT_EQ(TakeSent(), Payloads({"0009"}));

  // An answer waiting for its scroll, or a step allowed: nothing to ask.
  clock_.Advance(1000);
  // Each condition is tried alone with the wait far exceeded: first an active pending step with
  // the may-move flag still 0, then no pending step with the flag at 1.
  PendingStep.active = 1;
  loop_.RequestPositionAfterTimeout();
  PendingStep.active = 0;
  TheGameFlow().step.SetMayMoveFlag(1);
  loop_.RequestPositionAfterTimeout();
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(MaintenanceLoopTest, TheTurningHourAsksForTheTimeOnceTheWorldIsReady) {
  std::vector<int32_t> lights;
  TheGameClock.SetLightRequestHook(
      [&](int32_t, int32_t, int32_t, std::string_view, int32_t scale) { lights.push_back(scale); });
  // Sets the time and runs one tick, which adds a second: 5:59:59 becomes 6:00:00. The 51 ms
  // matter, since a tick comes only after more than 50.
  const auto tickAt = [&](int32_t hour, int32_t minute, int32_t second) {
    TheGameClock.hour = hour;
    TheGameClock.minute = minute;
    TheGameClock.second = second;
    clock_.Advance(51);
    loop_.KeepConnectionAndClock();
  };
  EXPECT_TRUE(loop_.KeepConnectionAndClock());
  EXPECT_EQ(TheGameClock.second.load(), 1);
  clock_.Advance(50);  // not more than 50 ms: no tick
  loop_.KeepConnectionAndClock();
  EXPECT_EQ(TheGameClock.second.load(), 1);

  tickAt(5, 59, 59);  // the hour turns while the world is not there: remembered
  EXPECT_EQ(TheGameClock.hour.load(), 6);
  WorldReadyFlag = 1;
  tickAt(6, 0, 1);
  EXPECT_TRUE(TakeSent().empty());
  EXPECT_TRUE(lights.empty());
  tickAt(6, 10, 0);  // more than five minutes on: the light again
  EXPECT_EQ(lights, std::vector<int32_t>{100});
  EXPECT_TRUE(TakeSent().empty());

  // With the world ready, the turn to 7:00:00 sends types 45 and 60 once; the tick after it sends
  // nothing more.
  tickAt(6, 59, 59);
  EXPECT_EQ(TakeSent(), Payloads({"002d", "003c"}));
  tickAt(7, 0, 0);
  EXPECT_TRUE(TakeSent().empty());
  EXPECT_EQ(lights, (std::vector<int32_t>{100, 100}));
  // The hook refers to the local list, so it has to go before the test returns.
  TheGameClock.SetLightRequestHook(nullptr);
}

int g_mousePasses = 0;

TEST_F(MaintenanceLoopTest, TheEntryIsAskedForOnceAndTheOtherStagesWaitForIt) {
  g_mousePasses = 0;
  SetGameMouseHandler([] { ++g_mousePasses; });
  TheGameFlow().EnterName.Publish("Bram");
  TheGameFlow().AwaitingWorldFlag = 1;
  SetKeys({dik::kRight});
  TheGameFlow().step.SetMayMoveFlag(0);
  TheGameFlow().step.SetLastStepTime(0);
  for (int pass = 0; pass < 3; ++pass) loop_.Pass();
  // Type 13, the length 4 and then the name's bytes, once in three passes.
  EXPECT_EQ(TakeSent(), Payloads({"000d04427261"
                                  "6d"}));
  EXPECT_STREQ(ThePlayer.characterName, "Bram");
  EXPECT_TRUE(loop_.EntryRequested());
  EXPECT_EQ(platform::HeadlessInput::Instance().KeyboardReads(), 0u);
  EXPECT_EQ(g_mousePasses, 0);
  // Each pass pauses 20 ms; the extra 50 belongs to the first, which sent the entry.
  EXPECT_EQ(loop_.pauses, (std::vector<uint32_t>{20, 50, 20, 20}));

  TheGameFlow().AwaitingWorldFlag = 0;  // the entry answered: the time-out asks
  loop_.Pass();
  EXPECT_EQ(TakeSent(), Payloads({"0009"}));
  EXPECT_EQ(g_mousePasses, 1);
}

TEST_F(MaintenanceLoopTest, LevelUpGoesFiveSecondsAfterIt) {
  TheGameFlow().levelUp.Show(kStart);
  // After exactly 5000 ms it still shows; the flag falls at 5001.
  clock_.Advance(5000);
  loop_.KeepConnectionAndClock();
  EXPECT_EQ(TheGameFlow().levelUp.LevelUpFlag(), 1);
  clock_.Advance(1);
  loop_.KeepConnectionAndClock();
  EXPECT_EQ(TheGameFlow().levelUp.LevelUpFlag(), 0);
}

class SilenceTest : public MaintenanceLoopTest {
 protected:
  SilenceTest() {
    platform::ResetWindowsForTest();
    platform::RegisterWindowClass("SilenceTest", &platform::DefWindowProc);
    window_ = platform::CreateWindow("SilenceTest", "", 0, 0, 0, 0);
    std::string texts;
    for (int n = 1; n <= 110; ++n)
      texts += (n == 98 ? std::string(kText98) : "Text " + std::to_string(n)) + "\r\n";
    TheLanguageText.ReadAll(texts);
    SetTimedMessageSink([this](const std::string& text, uint32_t colour, uint32_t duration) {
      shown_.push_back(text + " " + std::to_string(colour) + " " + std::to_string(duration));
    });
  }
  ~SilenceTest() override {
    // The timed messages' list takes them again.
    SetTimedMessageSink([](const std::string& text, uint32_t colour, uint32_t duration) {
      TheTimedMessageList.Post(text, colour, duration);
    });
    platform::ResetWindowsForTest();
  }

  // Takes messages off the queue up to the first WM_CLOSE, so a second call no longer finds the
  // same one.
  static bool ClosePosted() {
    platform::WindowMessage m;
    while (platform::PeekMessage(m, true))
      if (m.message == platform::WM_CLOSE) return true;
    return false;
  }

  // The notice shows this text as it stands; the exit message fills the two %d, here with 24 and
  // 0, and leaves %s in place.
  static constexpr const char* kText98 = "Server silent %d %d %s";
  platform::WindowHandle window_ = 0;
  std::vector<std::string> shown_;
};

TEST_F(SilenceTest, AServerNeverHeardIsNotSilent) {
  clock_.Advance(200000);
  loop_.Pass();
  EXPECT_TRUE(shown_.empty());
  EXPECT_FALSE(ClosePosted());
  EXPECT_FALSE(TheThreadControl.HasExitMessage());
}

TEST_F(SilenceTest, TwoMinutesOfSilenceShowTheMessageAndCloseTheWindow) {
  TheServerConnection.StampKeepAlive();
  // Exactly 120000 ms still counts as heard; one more makes the silence.
  clock_.Advance(120000);
  EXPECT_TRUE(loop_.KeepConnectionAndClock());
  EXPECT_TRUE(shown_.empty());

  // Both start at the value that fails, so a pause that never comes fails the test too.
  bool messageBeforeNotice = true, closedBeforeLastPause = false;
  // The hook runs inside each sleep and so sees the state between the steps: no exit message yet
  // during the notice, and the close already posted in the last pause.
  clock_.OnSleep([&](uint32_t ms) {
    if (ms == MaintenanceLoop::kSilenceNoticeMs)
      messageBeforeNotice = TheThreadControl.HasExitMessage();
    if (ms == MaintenanceLoop::kAfterCloseMs) closedBeforeLastPause = ClosePosted();
  });
  clock_.Advance(1);
  EXPECT_FALSE(loop_.KeepConnectionAndClock());
  clock_.OnSleep(nullptr);
  EXPECT_EQ(shown_, std::vector<std::string>{std::string(kText98) + " 16777215 0"});
  EXPECT_FALSE(messageBeforeNotice);
  EXPECT_TRUE(closedBeforeLastPause);
  EXPECT_EQ(TheThreadControl.ExitKind(), 1);
  EXPECT_EQ(TheThreadControl.ExitMessage(), "Server silent 24 0 %s");
  EXPECT_EQ(loop_.pauses, (std::vector<uint32_t>{2500, 250}));
}

// A stage that fails leaves the message that names it, and the failure goes on.
TEST_F(MaintenanceLoopTest, AFailingStageNamesItselfInTheExitMessage) {
  struct Case {
    int stage;
    std::function<void()> arrange;
  };
  // The tap sees each packet as it is sent, so throwing on one type fails just the stage that
  // sends it: 13 for the entry, 9 for the position request, 1 for the step up.
  const auto failOn = [](uint16_t type) {
    TheServerConnection.SetSendTap([type](const MVNPacket& packet) {
      if (packet.GetType() == type) throw std::runtime_error("send failed");
    });
  };
  const Case cases[] = {
      {8,
       [&] {
         TheGameFlow().EnterName.Publish("Bram");
         TheGameFlow().AwaitingWorldFlag = 1;
         failOn(13);
       }},
      {7,
       [&] {
         TheGameFlow().step.SetMayMoveFlag(0);
         failOn(9);
       }},
      {6,
       [&] {
         SetKeys({dik::kUp});
         failOn(1);
       }},
      {5, [] { SetGameMouseHandler([] { throw std::runtime_error("mouse failed"); }); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    TheThreadControl.ResetForTest();
    ResetAll();
    platform::HeadlessInput::Instance().Reset();
    TheGameFlow().step.SetMayMoveFlag(1);
    // A loop remembers whether it asked for the entry, so each case gets a new one.
    Loop loop(TheGameLoopState);
    c.arrange();
    // Inside the loop's own stage: the innermost one names the failure.
    EXPECT_THROW(RunStage(2, [&] { loop.Pass(); }), std::runtime_error);
    EXPECT_EQ(TheThreadControl.ExitKind(), 1);
    EXPECT_EQ(TheThreadControl.ExitMessage(), StageCrashMessage(c.stage));
    SetGameMouseHandler(nullptr);
    TheServerConnection.SetSendTap(nullptr);
  }
  EXPECT_EQ(StageCrashMessage(5),
            "Unexpected Error: Please send an E-Mail to crash-reports@localhost with the file "
            "Client?.GP attached and the following comment in the message body: \"Client crashed "
            "in Handling part 5.\"");
}

// The thread's start, its loop and the return to the screens name their own
// stage; a stage inside the loop names itself, not the loop.
TEST_F(MaintenanceLoopTest, AFailingStartLoopOrReturnToTheScreensNamesItsStage) {
  // The return to the menu cannot hold the drawing thread.
  struct FailingHold : DrawingThreadControl {
    void HoldAtEntry() override { throw std::runtime_error("hold failed"); }
  };
  FailingHold failingHold;
  struct Case {
    int stage;
    std::function<void(Loop&)> arrange;
  };
  const Case cases[] = {
      // A box lock held into the boxes' font: the lock order's check throws.
      {1,
       [](Loop&) {
         box_lock_order::SetViolationHook(
             [](const char*) { throw std::logic_error("box lock held into the manager"); });
         // Counted as held and not released here, so the start meets it; the cleanup after the run
         // takes it off again.
         box_lock_order::BoxLocked();
       }},
      {2, [](Loop& loop) { loop.failPauses = true; }},
      {3,
       [&](Loop&) {
         SetDrawingThreadControl(&failingHold);
         TheGameFlow().ReturnToMenuFlag = 1;
       }},
  };
  const box_lock_order::ViolationHook programHook = box_lock_order::GetViolationHook();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    TheThreadControl.ResetForTest();
    ResetAll();
    // A character is being played: the screens are not shown at the start.
    TheGameFlow().ScreenMode = 25;
    Loop loop(TheGameLoopState);
    c.arrange(loop);
    // Run() goes through the start, the loop and the return, unlike Pass(). The exception's type
    // is left open, since the first case throws a logic_error and the others a runtime_error.
    EXPECT_ANY_THROW(loop.Run());
    EXPECT_EQ(TheThreadControl.ExitKind(), 1);
    EXPECT_EQ(TheThreadControl.ExitMessage(), StageCrashMessage(c.stage));
    if (box_lock_order::LooseBoxLocks() > 0) box_lock_order::BoxUnlocked();
    box_lock_order::SetViolationHook(programHook);
    // The control points to a local of this test and must be cleared.
    SetDrawingThreadControl(nullptr);
  }
}

}  // namespace
