/*
 * Gives callers the shared cursor position and button records, which live outside the class.
 * Building a MouseDevice calls MouseThread::StartOnce; the static methods do not.
 */
#include "input/MouseDevice.h"

#include <algorithm>
#include <utility>

#include "input/MouseThread.h"
#include "platform/process/SystemInfo.h"
#include "platform/time/Clock.h"

MousePoint MousePosition;
std::atomic<int32_t> MouseSpeedDivisor{1};
std::atomic<uint8_t> LeftButtonHeld{0};
platform::SharedSlot<platform::DirectInputDevice> MouseInputDevice;

MouseDevice::MouseDevice() {
  MouseThread::StartOnce();
}

void MouseDevice::GetPosition(int32_t& x, int32_t& y) {
  x = MousePosition.x.load();
  y = MousePosition.y.load();
}

void MouseDevice::SetPosition(int32_t x, int32_t y) {
  // The two coordinates are stored one after the other, so a reader may briefly see the new x with
  // the old y.
  MousePosition.x = std::clamp(x, 0, kMaxX);
  MousePosition.y = std::clamp(y, 0, kMaxY);
}

void MouseDevice::GetButtonDownPosition(int32_t& x, int32_t& y, int button) {
  TheMouseButtons.DownPosition(button, x, y);
}

void MouseDevice::SetButtonCallback(MouseButtonState state, void* data,
                                    MouseButtonCallback callback, int button) {
  TheMouseButtons.SetCallback(state, data, callback, button);
}

void MouseDevice::GetButtonStates(int32_t& x, int32_t& y,
                                  MouseButtonState (&states)[MouseButtons::kButtons]) {
  GetPosition(x, y);
  TheMouseButtons.Report(platform::NowMs(), states);
  // Swapped only after Report, so callbacks and records go by the unswapped button numbers.
  if (platform::MouseButtonsSwapped()) std::swap(states[0], states[1]);
}
