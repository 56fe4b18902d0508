// The mouse thread's rounds on the headless mouse, driven one at a time
// under a clock the test moves, read back through the mouse accessor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LanguageText.h"
#include "core/ThreadControl.h"
#include "input/MouseButtons.h"
#include "input/MouseDevice.h"
#include "input/MouseEventQueue.h"
#include "input/MouseThread.h"
#include "platform/input/headless/HeadlessInput.h"
#include "platform/time/Clock.h"
#include "tests/input/RecordingReceiver.h"
#include "tests/support/Eventually.h"
#include "tests/support/InstantClock.h"
#include "tests/support/ScopedEnv.h"

namespace {

using namespace platform;
using testing_support::RecordingReceiver;
using Got = RecordingReceiver::Got;
using State = MouseButtonState;

void ResetMouse() {
  TheThreadControl.ResetForTest();
  HeadlessInput::Instance().Reset();
  TheMouseButtons.Reset();
  MouseDevice::SetPosition(300, 200);
  MouseSpeedDivisor = 1;
  LeftButtonHeld = 0;
  MouseEventQueue::GetInstance().Clear();
}

class MouseRounds : public ::testing::Test {
 protected:
  // The first round runs at `firstRoundMs`.
  void Start(uint32_t firstRoundMs) {
    ResetMouse();
    queue_.SetReceiver(&receiver_);
    ASSERT_TRUE(mouse_.SetUp());
    // One round with the buttons up, as before any press.
    clock_.Set(firstRoundMs - 2 * MouseThread::kRoundMs);
    Rounds();
  }
  void SetUp() override { Start(5000); }
  void TearDown() override {
    mouse_.TearDown();
    queue_.SetReceiver(nullptr);
    ResetMouse();
  }

  void Rounds(int n = 1) {
    for (int i = 0; i < n; ++i) {
      clock_.Advance(MouseThread::kRoundMs);
      mouse_.Round();
    }
  }
  void Press(int button = 0) {
    machine_.SetButton(button, true);
    Rounds();
  }
  void Release(int button = 0) {
    machine_.SetButton(button, false);
    Rounds();
  }
  void Click(int button = 0) {
    Press(button);
    Release(button);
  }
  // A reader's call; its states are consumed.
  std::array<State, 4> Read() {
    int32_t x = 0, y = 0;
    MouseButtonState s[4];
    MouseDevice::GetButtonStates(x, y, s);
    return {s[0], s[1], s[2], s[3]};
  }
  State Left() { return Read()[0]; }
  // Everything queued, as the receiver got it.
  std::vector<Got> Events() {
    const size_t before = receiver_.Events().size();
    while (queue_.Size() > 0) queue_.DispatchOne();
    const auto all = receiver_.Events();
    return std::vector<Got>(all.begin() + long(before), all.end());
  }
  static int32_t X() { return MousePosition.x.load(); }
  static int32_t Y() { return MousePosition.y.load(); }

  testing_support::InstantClock clock_;
  HeadlessInput& machine_ = HeadlessInput::Instance();
  MouseEventQueue& queue_ = MouseEventQueue::GetInstance();
  RecordingReceiver receiver_;
  MouseThread mouse_;
};

// The timing of the recogniser, from any time: an ordinary one, 0, and a
// start just before the 32-bit wrap, so that the sequences cross it.
class MouseTiming : public MouseRounds, public ::testing::WithParamInterface<uint32_t> {
 protected:
  void SetUp() override { Start(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(FromAnyTime, MouseTiming, ::testing::Values(5000u, 0u, 0xFFFFFF60u));

TEST_P(MouseTiming, ClicksAndDoubleClicks) {
  Press();
  EXPECT_EQ(Left(), State::Pressed);
  Release();
  EXPECT_EQ(Left(), State::Click);
  EXPECT_EQ(Left(), State::None);  // reported once
  Click();
  EXPECT_EQ(Left(), State::DoubleClick);
  Click();  // the double click cleared the release time
  EXPECT_EQ(Left(), State::Click);
  Rounds(13);  // 260 ms after that click
  Click();
  EXPECT_EQ(Left(), State::Click);
}

TEST_P(MouseTiming, APressHeldPast250MsIsHeldAndItsReleaseEndsTheDrag) {
  Press();
  Rounds(12);
  clock_.Advance(10);  // 250 ms after the press
  EXPECT_EQ(Left(), State::Pressed);
  clock_.Advance(1);
  EXPECT_EQ(Left(), State::Held);
  EXPECT_EQ(Left(), State::Held);  // lasts while it holds
  Release();
  EXPECT_EQ(Left(), State::DragEnded);
  EXPECT_EQ(Left(), State::None);
}

TEST_P(MouseTiming, MovingMoreThan25PixelsWhileHeldDragsAtOnce) {
  struct Case {
    int32_t dx, dy;
    State state;
  };
  for (const Case& c : {Case{26, 0, State::Held}, Case{0, -26, State::Held},
                        Case{25, 25, State::Pressed}, Case{-25, 0, State::Pressed}}) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    Press();
    machine_.MoveMouse(c.dx, c.dy);
    Rounds();
    EXPECT_EQ(Left(), c.state);
    Release();
    EXPECT_EQ(Left(), c.state == State::Held ? State::DragEnded : State::Click);
    Rounds(13);
  }
}

int g_calls = 0;
void* g_data = nullptr;
int Callback(void* data) {
  ++g_calls;
  g_data = data;
  return 1;
}

TEST_P(MouseTiming, AnArmedCallbackTakesItsStateOnce) {
  g_calls = 0;
  int data = 0;
  MouseDevice::SetButtonCallback(State::Click, &data, Callback, 0);
  Press();
  EXPECT_EQ(Left(), State::None);  // no press reported
  machine_.MoveMouse(40, 0);
  Rounds();
  EXPECT_EQ(Left(), State::None);  // no drag
  clock_.Advance(300);
  EXPECT_EQ(Left(), State::None);  // nor held
  Release();
  EXPECT_EQ(g_calls, 0);  // called by the reader, not the thread
  EXPECT_EQ(Left(), State::Taken);
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(g_data, &data);
  Rounds(13);
  Click();
  EXPECT_EQ(Left(), State::Click);
  EXPECT_EQ(g_calls, 1);

  // Armed with state None: disarmed.
  MouseDevice::SetButtonCallback(State::Click, &data, Callback, 0);
  MouseDevice::SetButtonCallback(State::None, &data, Callback, 0);
  Rounds(13);
  Click();
  EXPECT_EQ(Left(), State::Click);
  EXPECT_EQ(g_calls, 1);
}

TEST_P(MouseTiming, SwappedButtonsSwapTheStatesButNotTheEvents) {
  testing_support::ScopedEnv env;
  env.Set("MRV_SWAP_MOUSE_BUTTONS", "1");
  Press(1);
  auto states = Read();
  EXPECT_EQ(states[0], State::Pressed);
  EXPECT_EQ(states[1], State::None);
  Press(0);
  states = Read();
  EXPECT_EQ(states[0], State::Pressed);
  EXPECT_EQ(states[1], State::Pressed);
  EXPECT_EQ(Events(), (std::vector<Got>{{MouseEvent::kRightButtonDown, 300, 200},
                                        {MouseEvent::kLeftButtonDown, 300, 200}}));
}

TEST_F(MouseRounds, MotionStaysOnTheScreen) {
  machine_.MoveMouse(1000, 0);
  Rounds();
  EXPECT_EQ(X(), 639);
  machine_.MoveMouse(-100, -1000);
  Rounds();
  EXPECT_EQ(X(), 539);
  EXPECT_EQ(Y(), 0);
  machine_.MoveMouse(-1000, 1000);
  Rounds();
  EXPECT_EQ(X(), 0);
  EXPECT_EQ(Y(), 479);
}

TEST_F(MouseRounds, MotionIsDividedBeforeTheEdgeTest) {
  MouseDevice::SetPosition(600, 100);
  MouseSpeedDivisor = 3;
  machine_.MoveMouse(60, 0);
  Rounds();
  EXPECT_EQ(X(), 620);
  machine_.MoveMouse(-7, 0);  // toward zero
  Rounds();
  EXPECT_EQ(X(), 618);
  MouseSpeedDivisor = 0;  // counts as 1
  machine_.MoveMouse(5, 0);
  Rounds();
  EXPECT_EQ(X(), 623);
}

// In a window the pointer moves on its own: the cursor stands where it is,
// kept on the screen, whatever the divisor and the motion; the buttons and
// the wheel work as ever, at the pointer.
TEST_F(MouseRounds, InAWindowTheCursorStandsAtThePointer) {
  mouse_.TearDown();
  machine_.SetPointerFree(true);
  machine_.MovePointerTo(100, 50);
  ASSERT_TRUE(mouse_.SetUp());
  EXPECT_EQ(MouseInputDevice.load()->AxisMode(), InputAxisMode::Absolute);
  Rounds();
  EXPECT_EQ(X(), 100);
  EXPECT_EQ(Y(), 50);
  MouseSpeedDivisor = 3;
  const struct {
    int32_t x, y;      // the pointer
    int32_t atX, atY;  // the cursor
  } cases[] = {{240, 340, 240, 340}, {639, 479, 639, 479}, {700, -20, 639, 0},
               {-5, 600, 0, 479},    {0, 0, 0, 0},         {333, 222, 333, 222}};
  for (const auto& c : cases) {
    machine_.MovePointerTo(c.x, c.y);
    Rounds();
    EXPECT_EQ(X(), c.atX) << c.x << ", " << c.y;
    EXPECT_EQ(Y(), c.atY) << c.x << ", " << c.y;
  }
  machine_.MoveMouse(10, 10);  // a move moves the pointer
  Rounds();
  EXPECT_EQ(X(), 343);
  EXPECT_EQ(Y(), 232);
  Click();
  machine_.TurnWheel(120);
  Rounds();
  EXPECT_EQ(Events(), (std::vector<Got>{{MouseEvent::kLeftButtonDown, 343, 232},
                                        {MouseEvent::kLeftButtonUp, 343, 232},
                                        {MouseEvent::kWheelDown, 343, 232}}));
  // A failed read leaves the cursor where it stood.
  machine_.MovePointerTo(20, 20);
  machine_.FailNext(InputCall::GetDeviceState, DIERR_INPUTLOST);
  Rounds();
  EXPECT_EQ(X(), 343);
  Rounds();
  EXPECT_EQ(X(), 20);
}

// Full screen the game holds the pointer: the absolute mode is refused and
// the cursor adds up the motion, as it always did.
TEST_F(MouseRounds, FullScreenTheCursorAddsUpTheMotion) {
  EXPECT_EQ(MouseInputDevice.load()->AxisMode(), InputAxisMode::Relative);
  machine_.MovePointerTo(10, 10);
  Rounds();
  EXPECT_EQ(X(), 310);
  EXPECT_EQ(Y(), 210);
}

TEST_F(MouseRounds, WheelNotchesAndOneButtonEventARound) {
  machine_.TurnWheel(240);
  Rounds();
  EXPECT_EQ(Events(), (std::vector<Got>{{MouseEvent::kWheelDown, 300, 200},
                                        {MouseEvent::kWheelDown, 300, 200}}));
  machine_.TurnWheel(-120);
  Rounds();
  EXPECT_EQ(Events(), (std::vector<Got>{{MouseEvent::kWheelUp, 300, 200}}));
  machine_.TurnWheel(60);
  Rounds();
  EXPECT_TRUE(Events().empty());

  // Both buttons in one read, with a move: the left event now, at the new
  // position, the right one in the next round.
  machine_.SetButton(0, true);
  machine_.SetButton(1, true);
  machine_.MoveMouse(10, 5);
  Rounds();
  EXPECT_EQ(Events(), (std::vector<Got>{{MouseEvent::kLeftButtonDown, 310, 205}}));
  Rounds();
  EXPECT_EQ(Events(), (std::vector<Got>{{MouseEvent::kRightButtonDown, 310, 205}}));
  machine_.SetButton(0, false);
  Rounds();
  EXPECT_EQ(Events(), (std::vector<Got>{{MouseEvent::kLeftButtonUp, 310, 205}}));
}

TEST_F(MouseRounds, NothingIsReadOrPostedWhileTheWindowIsInactive) {
  const uint32_t reads = machine_.MouseReads();
  TheThreadControl.SetStarted(false);
  machine_.MoveMouse(50, 0);
  machine_.SetButton(0, true);
  Rounds(3);
  EXPECT_EQ(machine_.MouseReads(), reads);
  EXPECT_EQ(X(), 300);
  EXPECT_EQ(queue_.Size(), 0u);
  EXPECT_EQ(Left(), State::None);
  TheThreadControl.SetStarted(true);
  Rounds();
  EXPECT_EQ(X(), 350);
  EXPECT_EQ(Events(), (std::vector<Got>{{MouseEvent::kLeftButtonDown, 350, 200}}));
}

TEST_F(MouseRounds, AFailedReadMovesNothingAndKeepsTheButtons) {
  Press();
  LeftButtonHeld = 1;
  machine_.MoveMouse(30, 0);
  machine_.FailNext(InputCall::GetDeviceState, DIERR_INPUTLOST);
  Rounds();
  EXPECT_EQ(X(), 300);
  EXPECT_EQ(Left(), State::Pressed);
  EXPECT_EQ(LeftButtonHeld.load(), 1);
  Rounds();  // the motion is still there to read
  EXPECT_EQ(X(), 330);
  EXPECT_EQ(Left(), State::Held);
  Release();
  EXPECT_EQ(LeftButtonHeld.load(), 0);
}

TEST_F(MouseRounds, AButtonDownWhenTheThreadStartsNeitherDragsNorClicks) {
  mouse_.TearDown();
  TheMouseButtons.Reset();
  machine_.SetButton(0, true);
  ASSERT_TRUE(mouse_.SetUp());
  Rounds();
  machine_.MoveMouse(40, 0);
  Rounds();
  EXPECT_EQ(Left(), State::None);
  Release();
  EXPECT_EQ(Left(), State::None);
  Click();
  EXPECT_EQ(Left(), State::Click);
}

// A set-up step that fails ends the client with its numbered text.
TEST(MouseThreadSetUp, AFailingStepStoresItsTextAndQuits) {
  struct Case {
    InputCall call;
    InputResult result;
    const char* message;
  };
  const Case cases[] = {
      {InputCall::CreateDevice, DIERR_DEVICENOTREG, "Mouse step 2 failed: 80040154 %s"},
      {InputCall::GetDeviceStatus, DI_NOTATTACHED, "Mouse step 3 failed: 1 %s"},
      {InputCall::SetCooperativeLevel, DIERR_INVALIDPARAM, "Mouse step 4 failed: 80070057 %s"},
      {InputCall::SetDataFormat, DIERR_GENERIC, "Mouse format 5: 80004005"},
  };
  std::string texts;
  for (int n = 1; n <= 155; ++n) {
    texts += n == 155   ? "Mouse step %d failed: %x %s"
             : n == 104 ? "Mouse format %d: %x"
                        : "text " + std::to_string(n);
    texts += "\r\n";
  }
  testing_support::InstantClock clock;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ResetMouse();
    TheLanguageText.ReadAll(texts);
    HeadlessInput::Instance().FailNext(c.call, c.result, InputGuid::SysMouse);
    MouseThread mouse;
    EXPECT_FALSE(mouse.SetUp());
    EXPECT_EQ(QuitFlag.load(), 1);
    EXPECT_EQ(TheThreadControl.ExitKind(), 1);
    EXPECT_EQ(TheThreadControl.ExitMessage(), c.message);
    EXPECT_FALSE(HeadlessInput::Instance().MouseAcquired());
    EXPECT_EQ(MouseInputDevice.load(), nullptr);
    mouse.TearDown();
    EXPECT_TRUE(TheThreadControl.IsThreadStopped(ThreadControl::kMouseThread));
    EXPECT_EQ(HeadlessInput::Instance().MouseDevices(), 0);
  }

  ResetMouse();
  std::string longText;
  for (int n = 1; n < 155; ++n) longText += "text\r\n";
  TheLanguageText.ReadAll(longText + std::string(300, 'x') + " %d\r\n");
  HeadlessInput::Instance().FailNext(InputCall::CreateDevice, DIERR_GENERIC);
  MouseThread mouse;
  EXPECT_FALSE(mouse.SetUp());
  EXPECT_EQ(TheThreadControl.ExitMessage(), std::string(127, 'x'));
  mouse.TearDown();
  ResetMouse();
}

// The real thread: the first accessor starts it, a second does not, and it
// ends with the quit flag.
TEST(MouseThreadRun, TheFirstMouseDeviceStartsTheThreadOnce) {
  ResetMouse();
  ScopedManualClock clock(100);
  HeadlessInput& machine = HeadlessInput::Instance();
  EXPECT_FALSE(MouseThread::Handle().Running());
  { MouseDevice first; }
  ASSERT_TRUE(MouseThread::Handle().Running());
  const uint32_t id = MouseThread::Handle().Id();
  // Past the set-up, which drops what the mouse held.
  ASSERT_TRUE(testing_support::Eventually([&] {
    clock->Advance(5);
    return machine.MouseReads() > 0;
  }));
  machine.MoveMouse(7, 3);
  EXPECT_TRUE(testing_support::Eventually([&] {
    clock->Advance(5);
    return MousePosition.x.load() == 307 && MousePosition.y.load() == 203;
  }));
  EXPECT_TRUE(machine.MouseAcquired());
  EXPECT_NE(MouseInputDevice.load(), nullptr);
  EXPECT_FALSE(TheThreadControl.IsThreadStopped(ThreadControl::kMouseThread));
  { MouseDevice second; }
  EXPECT_EQ(MouseThread::Handle().Id(), id);

  QuitFlag = 1;
  EXPECT_TRUE(testing_support::Eventually([&] {
    clock->Advance(5);
    return !MouseThread::Handle().Running();
  }));
  EXPECT_TRUE(MouseThread::Handle().Join(5000));
  EXPECT_TRUE(TheThreadControl.IsThreadStopped(ThreadControl::kMouseThread));
  EXPECT_EQ(MouseInputDevice.load(), nullptr);
  EXPECT_EQ(machine.MouseDevices(), 0);
  { MouseDevice third; }
  EXPECT_FALSE(MouseThread::Handle().Running());
  ResetMouse();
}

}  // namespace
