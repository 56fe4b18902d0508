#include "client/loop/MaintenanceThread.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "client/cases/DrawingThreadControl.h"
#include "client/cases/PacketDispatcher.h"
#include "client/loop/GameLoopStage.h"
#include "client/loop/GameMouse.h"
#include "client/loop/NetworkReceive.h"
#include "client/loop/WindowFlags.h"
#include "client/screens/LoginScreens.h"
#include "client/state/ScreenModes.h"
#include "core/LanguageText.h"
#include "core/StatusIcons.h"
#include "core/TextFormat.h"
#include "core/ThreadControl.h"
#include "core/ThreadTimeStats.h"
#include "core/TimedMessage.h"
#include "input/InputDevice.h"
#include "input/MouseDevice.h"
#include "net/ClientPackets.h"
#include "net/SendToServer.h"
#include "net/ServerConnection.h"
#include "platform/input/InputTypes.h"
#include "platform/threads/Thread.h"
#include "platform/time/Clock.h"
#include "platform/window/Window.h"
#include "ui/BoxManager.h"
#include "ui/GameArt.h"
#include "world/GameClock.h"
#include "world/GameViewState.h"
#include "world/HitGrid.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

platform::SharedSlot<platform::Event> SocketEvent;

namespace dik = platform::dik;

const std::array<KeyboardStep, 12> KeyboardSteps = {{
    {{dik::kDown, dik::kNumpad2}, {dik::kLeft, dik::kNumpad4}, 6, 9, 16, 139},
    {{dik::kDown, dik::kNumpad2}, {dik::kRight, dik::kNumpad6}, 4, 11, 16, 140},
    {{dik::kUp, dik::kNumpad8}, {dik::kLeft, dik::kNumpad4}, 8, 9, 14, 141},
    {{dik::kUp, dik::kNumpad8}, {dik::kRight, dik::kNumpad6}, 2, 11, 14, 142},
    {{dik::kDown, dik::kNumpad2}, {0, 0}, 5, 10, 16, 143},
    {{dik::kUp, dik::kNumpad8}, {0, 0}, 1, 10, 14, 144},
    {{dik::kLeft, dik::kNumpad4}, {0, 0}, 7, 9, 15, 145},
    {{dik::kRight, dik::kNumpad6}, {0, 0}, 3, 11, 15, 146},
    {{dik::kHome, dik::kNumpad7}, {0, 0}, 8, 9, 14, 147},
    {{dik::kEnd, dik::kNumpad1}, {0, 0}, 6, 9, 16, 148},
    {{dik::kPrior, dik::kNumpad9}, {0, 0}, 2, 11, 14, 149},
    {{dik::kNext, dik::kNumpad3}, {0, 0}, 4, 11, 16, 150},
}};

namespace {

constexpr int kStartStage = 1;
constexpr int kLoopStage = 2;
constexpr int kScreensStage = 3;
constexpr int kScreenPassStage = 4;
constexpr int kMouseStage = 5;
constexpr int kKeyboardStage = 6;
constexpr int kTimeoutStage = 7;
constexpr int kConnectionStage = 8;

constexpr uint8_t kFacingDown = 2;
constexpr int32_t kLightMinutes = 5;
constexpr int32_t kEntryTag = 136;
constexpr int32_t kLightTag = 138;
constexpr int32_t kTextsTag = 123;
// The silence message formatted as the exit message: two numbers.
constexpr int kSilenceFirst = 24;
constexpr int kSilenceSecond = 0;
constexpr const char* kKeyboardCancel = "Keyboard step";

platform::Thread g_thread;
// Set by the quit routine as it begins, so that the thread's pauses end.
platform::Event g_quitWake{platform::Event::Reset::Manual};

void WakeOnQuit() {
  static std::once_flag once;
  std::call_once(once, [] { TheThreadControl.AddQuitWake([] { g_quitWake.Set(); }); });
}

// The login screens' passes until they are done, each its own stage: at the
// start, and again after a return to the menu.
void RunLoginScreens() {
  LoginScreens screens;
  RunStage(kScreenPassStage, [&] { screens.SetUp(); });
  while (RunStage(kScreenPassStage, [&] { return screens.Pass(); })) {
  }
}

bool KeyDown(const std::array<uint8_t, 256>& keys, const std::array<uint8_t, 2>& codes) {
  return keys[codes[0]] != 0 || keys[codes[1]] != 0;
}

}  // namespace

MaintenanceLoop::MaintenanceLoop(GameLoopState& state) : state_(state) {
  WakeOnQuit();
  // Cleared before the loop looks at QuitFlag: a quit from now on wakes it.
  if (QuitFlag.load() == 0) g_quitWake.ResetEvent();
}

void MaintenanceLoop::Pause(uint32_t ms) {
  if (QuitFlag.load() == 0) g_quitWake.Wait(ms);
}

void MaintenanceLoop::Run() {
  Start();
  RunStage(kLoopStage, [this] {
    while (QuitFlag.load() == 0) Pass();
  });
  // The game fonts stay: the drawing thread may still draw with them, and
  // the quit routine frees them once it has ended.
  TheThreadControl.SetThreadStopped(ThreadControl::kMaintenanceThread);
}

void MaintenanceLoop::Start() {
  RunStage(kStartStage, [this] {
    TheThreadControl.SetThreadRunning(ThreadControl::kMaintenanceThread);
    TheThreadTimeStats.RegisterThread(platform::CurrentThreadId(), "Maintenace Thread");
    SocketEvent = std::make_shared<platform::Event>(platform::Event::Reset::Auto);
    BoxManager::SetFont(DefaultTextFont);
    EnterGameFromScreens();
  });
}

void MaintenanceLoop::EnterGameFromScreens() {
  RunStage(kScreensStage, [this] {
    if (state_.flow.ScreenMode.load() == 0) {
      state_.flow.ScreenMode = kScreenSplash;
      TheServerConnection.ResetKeepAlive();
      RunLoginScreens();
    }
    SetUpGame();
  });
}

void MaintenanceLoop::SetUpGame() {
  LoginCarriedItems.count = 0;
  TheVisualObjectList.Own.playerWalkFacing = kFacingDown;
  state_.flow.ChatLine.Free();
  SetPacketDispatcher(&HandlePacket);
  SwitchDelivery(ServerConnection::kDeliverToGame);
}

void MaintenanceLoop::ReturnToMenu() {
  RunStage(kScreensStage, [this] {
    // The server's packets go to the screens first, and the one the game
    // applies now is done, so that none adds to the world once it is
    // emptied nor lets the drawing thread go once it is held.
    SwitchDelivery(ServerConnection::kDeliverToLogin);
    // What the game left asked of the menu meanwhile is this return: the
    // screens begin at the menu, or at the error box a refused entry
    // fills, and no second return follows them.
    state_.flow.ReturnToMenuFlag = 0;
    if (state_.flow.ScreenMode.load() != kScreenError) state_.flow.ScreenMode = kScreenMenu;
    // No frame may be half drawn while the screens take the display.
    TheDrawingThreadControl().HoldAtEntry();
    {
      const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
      TheVisualObjectList.RemoveAll();
    }
    entryRequested_ = false;
    state_.flow.InGameFlag = 0;
    RunLoginScreens();
    SetUpGame();
  });
}

void MaintenanceLoop::Pass() {
  Pause(kPassMs);
  if (state_.flow.ReturnToMenuFlag.exchange(0) != 0) {
    ReturnToMenu();
    if (QuitFlag.load() != 0) return;
  }
  if (!RunStage(kConnectionStage, [this] { return KeepConnectionAndClock(); })) return;
  RunStage(kTimeoutStage, [this] { RequestPositionAfterTimeout(); });
  RunStage(kKeyboardStage, [this] { WalkByKeyboard(); });
  RunStage(kMouseStage, [] { RunGameMouse(); });
}

bool MaintenanceLoop::KeepConnectionAndClock() {
  if (!TheServerConnection.CheckAlive()) {
    const std::string text = TheLanguageText.GetText(kSilenceText);
    ShowTimedMessage(text, kSilenceColour, 0);
    Pause(kSilenceNoticeMs);
    TheThreadControl.SetExitMessage(1, FormatText(text, "dd", {kSilenceFirst, kSilenceSecond}));
    platform::PostMessage(platform::MainWindow(), platform::WM_CLOSE, 0, 0);
    Pause(kAfterCloseMs);
    return false;
  }

  if (state_.flow.AwaitingWorldFlag.load() != 0 && !entryRequested_) {
    entryRequested_ = true;
    const std::shared_ptr<const std::string> name = state_.flow.EnterName.Get();
    const std::string character = name ? *name : std::string();
    SendToServer(client_packets::EnterGame{character});
    ThePlayer.SetCharacterName(character);
    Pause(kAfterEntryRequestMs);
    const WorldLockGuard world(TheVisualObjectList.worldLock, kEntryTag);
    TheVisualObjectList.ReloadPlayerDrawing();
  }

  state_.flow.levelUp.ExpireAfter(platform::NowMs(), kLevelUpShownMs);

  const uint32_t now = platform::NowMs();
  if (platform::HasElapsed(now, lastTickMs_, kClockTickMs)) {
    lastTickMs_ = now;
    TheGameClock.Tick();
    const int32_t minute = TheGameClock.minute.load();
    if (std::abs(minute - lastLightMinute_) > kLightMinutes && WorldReadyFlag.load() != 0) {
      lastLightMinute_ = minute;
      const WorldLockGuard world(TheVisualObjectList.worldLock, kLightTag);
      TheVisualObjectList.ComputeLight(0, 100);
    }
    const int32_t hour = TheGameClock.hour.load();
    if (hour != lastRequestHour_) {
      lastRequestHour_ = hour;
      if (WorldReadyFlag.load() != 0) {
        SendToServer(client_packets::TimeRequest{});
        SendToServer(client_packets::TimeRequestCompanion{});
      }
    }
  }

  {
    const WorldLockGuard world(TheVisualObjectList.worldLock, kTextsTag);
    TheVisualObjectList.ExpireTexts();
  }
  return state_.flow.AwaitingWorldFlag.load() == 0;
}

void MaintenanceLoop::RequestPositionAfterTimeout() {
  const uint32_t now = platform::NowMs();
  if (PendingStep.active.load() != 0 || !state_.flow.step.StampIfOverdue(now, kStepTimeoutMs))
    return;
  SendToServer(client_packets::PositionRequest{});
  state_.flow.PositionRequestPending = 1;
  // The frame shows the network icon: this thread never draws.
  state_.flow.StepTimeoutIconPending = 1;
}

void MaintenanceLoop::WalkByKeyboard() {
  if (WindowInactiveFlag.load() != 0) return;
  TheKeyboardDevice.ReadKeyboard(keys_.data());
  state_.walk.CtrlDownFlag = keys_[dik::kLeftControl] != 0 || keys_[dik::kRightControl] != 0;
  if (state_.flow.BoxTookKeyFlag.load() != 0 || state_.flow.TeleportPendingFlag.load() != 0) return;
  for (const KeyboardStep& step : KeyboardSteps) {
    if (!KeyDown(keys_, step.keys)) continue;
    if (step.alsoKeys[0] != 0 && !KeyDown(keys_, step.alsoKeys)) continue;
    // A held key ends the walk on every pass: only a walk under way is traced.
    if (state_.walk.Course().WalkStopFlag == 0) state_.walk.CancelWalk(kKeyboardCancel);
    state_.walk.ClearPendingActions();
    int32_t cell = 0;
    {
      const WorldLockGuard world(TheVisualObjectList.worldLock, step.tag);
      cell = OccupiedGrid.Get(step.column, step.row);
    }
    if (cell != 0 || state_.flow.step.MayMoveFlag() == 0) continue;
    // Cleared before the step goes: its answer sets it again.
    state_.flow.step.Set(0, platform::NowMs());
    SendToServer(client_packets::Step{step.direction});
  }
}

unsigned MaintenanceThreadEntry(void*) {
  MaintenanceThread(TheGameLoopState);
  return 1;
}

void MaintenanceThread(GameLoopState& state) {
  // The first accessor built starts the mouse thread.
  const MouseDevice mouse;
  (void)mouse;
  MaintenanceLoop loop(state);
  loop.Run();
}

bool StartMaintenanceThread() {
  WakeOnQuit();
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::CloseSocketEvent, CloseSocketEvent);
  if (QuitFlag.load() == 0) g_quitWake.ResetEvent();
  if (!g_thread.Start([] { (void)MaintenanceThreadEntry(nullptr); }, "Maintenance")) return false;
  MaintenanceThreadHandle = &g_thread;
  return true;
}

bool JoinMaintenanceThread(uint32_t realTimeoutMs) {
  if (!g_thread.Join(realTimeoutMs)) return false;
  MaintenanceThreadHandle = nullptr;
  return true;
}

void CloseSocketEvent() {
  SocketEvent = nullptr;
}
