// The headless run's key script: its text form and what it plays into the
// main window and the keyboard.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "client/screens/LoginScreens.h"
#include "client/screens/ScreenKeyScript.h"
#include "client/state/GameLoopState.h"
#include "core/ThreadControl.h"
#include "input/MouseButtons.h"
#include "input/MouseDevice.h"
#include "input/MouseThread.h"
#include "platform/input/InputTypes.h"
#include "platform/input/headless/HeadlessInput.h"
#include "platform/window/Window.h"

namespace {

using Kind = ScreenKeyScript::Kind;

// The text mixes CR LF and LF line ends, a comment and an empty line, none of which may yield a
// step. The eleven steps are split into two parallel lists, kinds and values, so a lost or extra
// step shows in both.
TEST(ScreenKeyScript, TheTextFormReadsEveryStepAndNamesTheLineOfAFault) {
  const auto script = ScreenKeyScript::Parse(
      "# the demo\r\nwait-mode 10\n\nsleep 1500\nchar 2\nenter\nescape\ndown\nhold left "
      "800\nf1\nctrl t\nclick 557 428\nclose\n");
  ASSERT_TRUE(script);
  std::vector<Kind> kinds;
  std::vector<int> values;
  for (const auto& s : script->Steps()) {
    kinds.push_back(s.kind);
    values.push_back(s.value);
  }
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::WaitMode, Kind::Sleep, Kind::Char, Kind::Char,
                                      Kind::Char, Kind::Key, Kind::Hold, Kind::Key, Kind::Ctrl,
                                      Kind::Click, Kind::Close}));
  // Enter and escape are read as characters, 13 and 27, while the arrow and f1 are virtual keys
  // and hold takes a DirectInput key code. The letter of ctrl is raised to 'T', a click keeps its
  // x here, and close carries 0.
  EXPECT_EQ(values, (std::vector<int>{10, 1500, '2', 13, 27, int(platform::vk::kDown),
                                      platform::dik::kLeft, int(platform::vk::kF1), 'T', 557, 0}));
  // Counted from 0, step 6 is `hold left 800` and step 9 is `click 557 428`; their second numbers
  // have fields of their own.
  EXPECT_EQ(script->Steps()[6].ms, 800u);
  EXPECT_EQ(script->Steps()[9].y, 428);

  for (const char* bad :
       {"wait-mode\n", "char ab\n", "hold up\n", "hold sideways 5\n", "jump\n", "sleep -4\n",
        "click 5\n", "click 640 10\n", "click 10 -1\n", "ctrl\n", "ctrl 5\n", "ctrl ab\n"}) {
    std::string error;
    EXPECT_FALSE(ScreenKeyScript::Parse(std::string("enter\n") + bad, &error)) << bad;
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
  }
}

TEST(ScreenKeyScript, PlayingWaitsForTheModeAndTypesIntoTheWindow) {
  platform::ResetWindowsForTest();
  platform::RegisterWindowClass("KeyScriptTest", &platform::DefWindowProc);
  (void)platform::CreateWindow("KeyScriptTest", "", 0, 0, 0, 0);
  TheGameFlow().ScreenMode = kScreenList;
  LastKey = 0;
  const auto script =
      ScreenKeyScript::Parse("wait-mode 10\nchar a\nup\nhold up 1\nescape\nctrl g\nclose\n");
  ASSERT_TRUE(script);
  // Played beside a message loop as the game's: Escape's character is the
  // one the loop makes from its key-down, and it comes before the next step.
  std::atomic<bool> played{false}, done{false};
  std::thread player([&] {
    played = script->Play();
    done = true;
  });
  std::vector<std::pair<uint32_t, uint32_t>> posted;
  platform::WindowMessage m;
  // The second half looks at the queue without taking a message, so after Play returns the loop
  // goes on until the last messages posted, such as the close, are handled too.
  while (!done.load() || platform::PeekMessage(m, false)) {
    if (!platform::PeekMessage(m, true)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    if (!m.task) posted.emplace_back(m.message, uint32_t(m.wParam));
    // Makes WM_CHAR 27 from Escape's key-down and queues it, so it is recorded on a later pass,
    // after the key-up.
    platform::TranslateMessage(m);
    (void)platform::DispatchMessage(m);
  }
  player.join();
  EXPECT_TRUE(played.load());
  // `hold up 1` leaves no entry here, as it posts no window message; ctrl puts its own down and up
  // around those of the letter.
  EXPECT_EQ(posted, (std::vector<std::pair<uint32_t, uint32_t>>{
                        {platform::WM_CHAR, 'a'},
                        {platform::WM_KEYDOWN, platform::vk::kUp},
                        {platform::WM_KEYUP, platform::vk::kUp},
                        {platform::WM_KEYDOWN, platform::vk::kEscape},
                        {platform::WM_KEYUP, platform::vk::kEscape},
                        {platform::WM_CHAR, 27},
                        {platform::WM_KEYDOWN, platform::vk::kControl},
                        {platform::WM_KEYDOWN, 'G'},
                        {platform::WM_KEYUP, 'G'},
                        {platform::WM_KEYUP, platform::vk::kControl},
                        {platform::WM_CLOSE, 0}}));
  TheGameFlow().ScreenMode = 0;
  platform::ResetWindowsForTest();
}

// A click moves the headless mouse to its point and clicks there, as the
// mouse thread, running beside the script, reads it.
TEST(ScreenKeyScript, AClickMovesTheMouseToItsPointAndClicksThere) {
  TheThreadControl.ResetForTest();
  platform::HeadlessInput::Instance().Reset();
  TheMouseButtons.Reset();
  // Starts away from the target, so the final position has to come from the script.
  MouseDevice::SetPosition(100, 100);
  MouseThread mouse;
  ASSERT_TRUE(mouse.SetUp());
  TheThreadControl.SetStarted(true);
  std::atomic<bool> done{false};
  std::thread rounds([&] {
    while (!done.load()) {
      mouse.Round();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  const auto script = ScreenKeyScript::Parse("click 557 428\n");
  ASSERT_TRUE(script);
  EXPECT_TRUE(script->Play());
  // Set only once Play has returned, since the click needs the rounds to be read. The join then
  // comes before the states are read and the mouse is torn down, so no round runs during either.
  done = true;
  rounds.join();
  int32_t x = 0, y = 0;
  MouseButtonState states[MouseButtons::kButtons];
  MouseDevice::GetButtonStates(x, y, states);
  EXPECT_EQ(x, 557);
  EXPECT_EQ(y, 428);
  EXPECT_EQ(states[0], MouseButtonState::Click);
  mouse.TearDown();
  TheMouseButtons.Reset();
  platform::HeadlessInput::Instance().Reset();
  TheThreadControl.ResetForTest();
}

}  // namespace
