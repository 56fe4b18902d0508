#include "input/MouseThread.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "core/AppInfo.h"
#include "core/LanguageText.h"
#include "core/TextFormat.h"
#include "core/ThreadControl.h"
#include "input/InputDevice.h"
#include "input/MouseButtons.h"
#include "input/MouseDevice.h"
#include "input/MouseEventQueue.h"
#include "platform/input/SystemCursor.h"
#include "platform/time/Clock.h"

using namespace platform;

namespace {

std::atomic<bool> g_started{false};

// One axis of a move: the motion divided by the speed divisor, kept on the
// screen. The edge test uses the divided motion, so a slow mouse near the
// edge does not jump onto it.
int32_t MoveAxis(int32_t position, int32_t motion, int32_t divisor, int32_t max) {
  const int64_t next = int64_t(position) + motion / std::max(divisor, 1);
  return static_cast<int32_t>(std::clamp<int64_t>(next, 0, max));
}

uintptr_t MainWindow() {
  return TheAppInfo ? reinterpret_cast<uintptr_t>(TheAppInfo->GetWindow()) : 0;
}

}  // namespace

platform::Thread& MouseThread::Handle() {
  static platform::Thread thread;
  return thread;
}

void MouseThread::RegisterShowCursorStep() {
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::ShowCursor, [] {
    while (platform::ShowCursor(true) < 0) {
    }
  });
}

void MouseThread::StartOnce() {
  if (g_started.exchange(true)) return;
  RegisterShowCursorStep();
  Handle().Start([] { MouseThread().Run(); }, "Mouse Thread");
}

bool MouseThread::ResetForTest(uint32_t realTimeoutMs) {
  if (!Handle().Join(realTimeoutMs)) return false;
  g_started = false;
  return true;
}

void MouseThread::Run() {
  if (SetUp()) {
    while (!QuitFlag.load()) {
      SleepMs(kRoundMs);
      if (QuitFlag.load()) break;
      Round();
    }
  }
  TearDown();
}

bool MouseThread::SetUp() {
  TheThreadControl.SetThreadRunning(ThreadControl::kMouseThread);
  if (!TheKeyboardDevice.IsCreated()) TheKeyboardDevice.CreateDirectInput();
  input_ = TheKeyboardDevice.DirectInputObject();
  std::shared_ptr<DirectInputDevice> device;
  if (InputResult r = input_->CreateDevice(InputGuid::SysMouse, device)) {
    Fail(kSetUpFailedText, 2, r);
    return false;
  }
  device_ = device;
  SleepMs(kSetUpPauseMs);
  if (InputResult r = input_->GetDeviceStatus(InputGuid::SysMouse)) {
    Fail(kSetUpFailedText, 3, r);
    return false;
  }
  SleepMs(kSetUpPauseMs);
  if (InputResult r =
          device_->SetCooperativeLevel(MainWindow(), DISCL_NONEXCLUSIVE | DISCL_BACKGROUND)) {
    Fail(kSetUpFailedText, 4, r);
    return false;
  }
  SleepMs(kSetUpPauseMs);
  if (InputResult r = device_->SetDataFormat(InputDataFormat::Mouse)) {
    Fail(kDataFormatFailedText, 5, r);
    return false;
  }
  // Where the system pointer moves by itself (a window over the desktop, or
  // a screen whose pointer a tablet or a remote desktop places), the cursor
  // stands where the pointer is, rather than adding up its motion, which
  // would leave the two apart. A machine that gives only motion keeps it.
  absolute_ = device_->SetAxisMode(InputAxisMode::Absolute) == DI_OK;
  SleepMs(kSetUpPauseMs);
  device_->Acquire();  // not checked: the main window acquires it again on activation
  MouseInputDevice.store(device_);
  // What the device holds from before is dropped.
  DIMouseState first;
  device_->GetDeviceState(sizeof first, &first);
  std::memset(buttons_, 0, sizeof buttons_);
  postedLeft_ = postedRight_ = 0;
  return true;
}

void MouseThread::Fail(int text, int step, InputResult result) {
  std::string message = FormatText(TheLanguageText.GetText(text), "dx", {step, result});
  if (message.size() > kMaxMessageLength) message.resize(kMaxMessageLength);
  TheThreadControl.SetExitMessage(1, message);
  TheThreadControl.Quit();
}

void MouseThread::Round() {
  if (!TheThreadControl.IsStarted()) return;  // the main window is inactive
  DIMouseState state;
  if (device_->GetDeviceState(sizeof state, &state) == DI_OK) {
    std::memcpy(buttons_, state.rgbButtons, sizeof buttons_);
    Move(state);
  } else {
    // A failed read moves nothing and keeps the buttons as they were.
    state = DIMouseState{};
    std::memcpy(state.rgbButtons, buttons_, sizeof buttons_);
  }
  Post(state);
  const uint32_t up =
      TheMouseButtons.Recognise(buttons_, MousePosition.x.load(), MousePosition.y.load(), NowMs());
  if (up & 1u) LeftButtonHeld = 0;
}

void MouseThread::Move(const DIMouseState& state) {
  if (absolute_) {
    MousePosition.x = std::clamp<int32_t>(state.lX, 0, MouseDevice::kMaxX);
    MousePosition.y = std::clamp<int32_t>(state.lY, 0, MouseDevice::kMaxY);
    return;
  }
  const int32_t divisor = MouseSpeedDivisor.load();
  MousePosition.x = MoveAxis(MousePosition.x.load(), state.lX, divisor, MouseDevice::kMaxX);
  MousePosition.y = MoveAxis(MousePosition.y.load(), state.lY, divisor, MouseDevice::kMaxY);
}

// At most one kind of event a round, at the new position: a change of the
// left button, else of the right one, else the wheel's notches. A change of
// the other button waits for a later round.
void MouseThread::Post(const DIMouseState& state) {
  MouseEventQueue& queue = MouseEventQueue::GetInstance();
  const int x = MousePosition.x.load();
  const int y = MousePosition.y.load();
  if (state.rgbButtons[0] != postedLeft_) {
    postedLeft_ = state.rgbButtons[0];
    postedLeft_ ? queue.PostLeftButtonDown(x, y) : queue.PostLeftButtonUp(x, y);
  } else if (state.rgbButtons[1] != postedRight_) {
    postedRight_ = state.rgbButtons[1];
    postedRight_ ? queue.PostRightButtonDown(x, y) : queue.PostRightButtonUp(x, y);
  } else if (state.lZ != 0) {
    // Positive lZ is a notch away from the user: wheel down. The queue keeps
    // no more than its bound, so no more are posted.
    const int32_t notches = state.lZ / kWheelDelta;
    const int32_t count =
        std::min<int32_t>(notches < 0 ? -notches : notches, int32_t(MouseEventQueue::kMaxEvents));
    for (int32_t i = 0; i < count; ++i) {
      notches < 0 ? queue.PostWheelUp(x, y) : queue.PostWheelDown(x, y);
    }
  }
}

void MouseThread::TearDown() {
  if (device_) {
    device_->Unacquire();
    MouseInputDevice.store(nullptr);
  }
  device_.reset();
  absolute_ = false;
  input_.reset();  // only this thread's reference: TheKeyboardDevice keeps its own
  TheThreadControl.SetThreadStopped(ThreadControl::kMouseThread);
}
