// The headless run's key script: its text form and what it plays into the
// main window and the keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/GameState.h"
#include "client/LoginScreens.h"
#include "client/ScreenKeyScript.h"
#include "platform/input/InputTypes.h"
#include "platform/window/Window.h"

namespace {

using Kind = ScreenKeyScript::Kind;

TEST(ScreenKeyScript, TheTextFormReadsEveryStepAndNamesTheLineOfAFault) {
  const auto script = ScreenKeyScript::Parse(
      "# the demo\r\nwait-mode 10\n\nsleep 1500\nchar 2\nenter\nescape\ndown\nhold left "
      "800\nclose\n");
  ASSERT_TRUE(script);
  std::vector<Kind> kinds;
  std::vector<int> values;
  for (const auto& s : script->Steps()) {
    kinds.push_back(s.kind);
    values.push_back(s.value);
  }
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::WaitMode, Kind::Sleep, Kind::Char, Kind::Char,
                                      Kind::Char, Kind::Arrow, Kind::Hold, Kind::Close}));
  EXPECT_EQ(values, (std::vector<int>{10, 1500, '2', 13, 27, int(platform::vk::kDown),
                                      platform::dik::kLeft, 0}));
  EXPECT_EQ(script->Steps()[6].ms, 800u);

  for (const char* bad :
       {"wait-mode\n", "char ab\n", "hold up\n", "hold sideways 5\n", "jump\n", "sleep -4\n"}) {
    std::string error;
    EXPECT_FALSE(ScreenKeyScript::Parse(std::string("enter\n") + bad, &error)) << bad;
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
  }
}

TEST(ScreenKeyScript, PlayingWaitsForTheModeAndTypesIntoTheWindow) {
  platform::ResetWindowsForTest();
  platform::RegisterWindowClass("KeyScriptTest", &platform::DefWindowProc);
  (void)platform::CreateWindow("KeyScriptTest", "", 0, 0, 0, 0);
  ScreenMode = kScreenList;
  LastKey = 0;
  const auto script = ScreenKeyScript::Parse("wait-mode 10\nchar a\nup\nhold up 1\nclose\n");
  ASSERT_TRUE(script);
  EXPECT_TRUE(script->Play());
  std::vector<std::pair<uint32_t, uint32_t>> posted;
  platform::WindowMessage m;
  while (platform::PeekMessage(m, true)) posted.emplace_back(m.message, uint32_t(m.wParam));
  EXPECT_EQ(posted,
            (std::vector<std::pair<uint32_t, uint32_t>>{{platform::WM_CHAR, 'a'},
                                                        {platform::WM_KEYDOWN, platform::vk::kUp},
                                                        {platform::WM_KEYUP, platform::vk::kUp},
                                                        {platform::WM_CLOSE, 0}}));
  ScreenMode = 0;
  platform::ResetWindowsForTest();
}

}  // namespace
