#include "client/loop/MainWindow.h"

#include "audio/CDAudio.h"
#include "client/cases/PacketBoxes.h"
#include "client/loop/DrawingGate.h"
#include "client/loop/GameKeys.h"
#include "client/screens/ScreenKey.h"
#include "client/state/GameLoopState.h"
#include "client/state/ScreenModes.h"
#include "core/AppInfo.h"
#include "core/ClientConfig.h"
#include "core/LanguageText.h"
#include "core/ThreadControl.h"
#include "graphics/DirectDrawDisplay.h"
#include "input/InputDevice.h"
#include "input/MouseDevice.h"
#include "platform/cd/Mci.h"
#include "platform/process/DebugOutput.h"
#include "platform/text/Windows1252.h"
#include "platform/time/Clock.h"
#include "platform/window/Window.h"

namespace {

using namespace platform;

// The NT family's slower mouse is set once: every activation adding to it
// slowed the mouse at each task switch without bound.
std::atomic<bool> g_divisorRaised{false};

bool NamesAnotherWindow(WindowHandle other) {
  return other != 0 && other != ActivationPeer.load();
}

void OnActivate(WParam wParam, LParam lParam) {
  if (FirstActivationFlag.exchange(0) != 0) ActivationPeer = static_cast<WindowHandle>(lParam);
  if (NamesAnotherWindow(static_cast<WindowHandle>(lParam)) || QuitFlag.load()) return;
  auto mouse = MouseInputDevice.load();
  if (wParam == WA_ACTIVE || wParam == WA_CLICKACTIVE) {
    if (!TheKeyboardDevice.IsCreated()) return;
    if (mouse) {
      if (TheAppInfo && TheAppInfo->GetPlatform() == AppInfo::kPlatformNt &&
          !g_divisorRaised.exchange(true))
        MouseSpeedDivisor += 2;
      mouse->Acquire();
    }
    TheKeyboardDevice.Acquire();
    return;
  }
  // Deactivated or minimised. The devices are let go whether or not the
  // window counted as active: a second deactivation must not keep them.
  TheThreadControl.SetStarted(false);
  if (MaintenanceThreadHandle.load() && !QuitFlag.load()) {
    if (mouse) mouse->Unacquire();
    TheKeyboardDevice.Unacquire();
  }
}

void OnSetFocus(WParam lostFocus) {
  TheThreadControl.SetStarted(true);
  if (NamesAnotherWindow(static_cast<WindowHandle>(lostFocus)) || QuitFlag.load()) return;
  WindowInactiveFlag = 0;
  if (!MaintenanceThreadHandle.load()) return;
  ControlKeyDown = 0;
  if (!TheClientConfig.Windowed.load()) {
    RestoreVideoMode();
    if (!CheckDD(PrimarySurface->Restore(), "Primary Get Focus")) return;
    ReapplyPalettes();
  }
  if (DrawingThreadHandle.load()) TheDrawingGate.Resume();
}

void OnKillFocus(WParam gainsFocus) {
  if (gainsFocus != 0 || QuitFlag.load()) return;
  WindowInactiveFlag = 1;
  if (MaintenanceThreadHandle.load() && DrawingThreadHandle.load()) TheDrawingGate.Pause();
}

// Every key-down waits so long: auto-repeat reaches the game at most 20
// times a second.
constexpr uint32_t kKeyDownPauseMs = 50;

// Whether a key reaches the Ctrl shortcuts: a letter's own key, once the
// world is entered. The shortcuts compare lower-cased codes, so F1 would be
// P, F5 T and the keypad's digits A to I (keypad 1 and 7 walk); and before
// the world their boxes and requests have nothing to show.
bool ReachesShortcuts(WParam key, int32_t mode) {
  return key >= 'A' && key <= 'Z' && mode == kScreenInGame && TheGameFlow().InGameFlag.load() != 0;
}

// A letter's key goes to the Ctrl shortcuts in the world; before the game
// the screens read the arrows from LastKey, in the game the game's keys
// take it.
void OnKeyDown(WParam key) {
  TheClock().Sleep(kKeyDownPauseMs);
  if (key == vk::kControl) {
    ControlKeyDown = 1;
    ThePacketBoxes().HighlightSpellTargets();
  }
  const int32_t mode = TheGameFlow().ScreenMode.load();
  if (ReachesShortcuts(key, mode))
    TheClientConfig.Hotkeys.Dispatch(static_cast<uint32_t>(key),
                                     static_cast<uint8_t>(ControlKeyDown.load()));
  GameKeyTaken = 0;
  if (IsTextEntryMode(mode)) {
    if (key == vk::kDown) LastKey = kKeyArrowDown;
    if (key == vk::kUp) LastKey = kKeyArrowUp;
  }
  if (mode == kScreenInGame) OnGameKeyDown(static_cast<uint32_t>(key));
}

void OnKeyUp(WParam key) {
  if (key != vk::kControl) return;
  ControlKeyDown = 0;
  ThePacketBoxes().EndSpellTargetHighlight();
}

void OnChar(WParam character) {
  const auto c = static_cast<uint8_t>(character);
  const int32_t mode = TheGameFlow().ScreenMode.load();
  // The name entry takes a character as typed, Ctrl or not.
  if (mode == kScreenNameEntry) {
    LastKey = c;
  } else if (IsTextEntryMode(mode) && ControlKeyDown.load() == 0) {
    LastKey = platform::Windows1252Lower(c);
  }
  if (mode == kScreenInGame) OnGameChar(c);
}

}  // namespace

bool RegisterAppClass() {
  RegisterWindowClass(kAppClassName, &WndProc);
  return true;
}

bool CreateAppWindow() {
  const WindowHandle window =
      CreateWindow(kAppClassName, TheLanguageText.GetText(9), (ScreenWidth() - 640) / 2,
                   (ScreenHeight() - 480) / 2, 0, 0);
  if (TheAppInfo) TheAppInfo->SetWindow(reinterpret_cast<void*>(window));
  return true;
}

MessageResult WndProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  switch (message) {
    case WM_ACTIVATE:
      if (InitDoneFlag.load()) OnActivate(wParam, lParam);
      break;
    case WM_SETFOCUS:
      if (InitDoneFlag.load()) OnSetFocus(wParam);
      break;
    case WM_KILLFOCUS:
      if (InitDoneFlag.load()) OnKillFocus(wParam);
      break;
    case WM_CLOSE:
      TheThreadControl.Quit();
      break;
    case WM_KEYDOWN:
      OnKeyDown(wParam);
      break;
    case WM_KEYUP:
      OnKeyUp(wParam);
      break;
    case WM_CHAR:
      OnChar(wParam);
      break;
    case MM_MCINOTIFY:
      if (wParam == kMciNotifySuccessful) CDAudio::Play(CDAudio::CurrentTrack(), true);
      OutputDebugText("Receive NOTIFY\r\n");
      break;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

void ResetMainWindowForTest() {
  InitDoneFlag = 0;
  FirstActivationFlag = 0;
  ActivationPeer = 0;
  WindowInactiveFlag = 0;
  MaintenanceThreadHandle = nullptr;
  DrawingThreadHandle = nullptr;
  ControlKeyDown = 0;
  g_divisorRaised = false;
  TheDrawingGate.Resume();
}
