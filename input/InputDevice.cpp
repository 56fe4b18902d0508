/*
 * Makes the DirectInput object and one device on it, then acquires, releases and reads that
 * device. CreateDirectInput has to come before CreateDevice, which raises without the object. The
 * mutex covers only the two references: device calls work on a copy taken under it, so the device
 * outlives the call even when another thread replaces the member.
 */
#include "input/InputDevice.h"

#include <cstring>

#include "core/AppInfo.h"
#include "input/DirectInputError.h"

using namespace platform;

InputDevice TheKeyboardDevice;

namespace {

uintptr_t MainWindow() {
  return TheAppInfo ? reinterpret_cast<uintptr_t>(TheAppInfo->GetWindow()) : 0;
}

}  // namespace

bool InputDevice::IsCreated() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return directInput_ != nullptr;
}

void InputDevice::CreateDirectInput() {
  // Held through the creation, so a second thread waits here and then finds the object made.
  std::lock_guard<std::mutex> guard(mutex_);
  if (directInput_) return;
  if (InputResult result = DirectInput::Create(kDirectInputVersion, directInput_)) {
    ReportDirectInputError(result, "Create => DirectInputCreate\r\nDirect Input Version",
                           kDirectInputVersion);
  }
}

void InputDevice::ResetForTest() {
  std::lock_guard<std::mutex> guard(mutex_);
  device_.reset();
  directInput_.reset();
  deviceType_ = kNoDevice;
}

std::shared_ptr<DirectInput> InputDevice::DirectInputObject() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return directInput_;
}

void InputDevice::CreateDevice(InputGuid guid) {
  // DirectInputObject takes mutex_ itself, and the mutex is not recursive, so it must not be held
  // here.
  std::shared_ptr<DirectInput> input = DirectInputObject();
  if (!input) ReportDirectInputError(DIERR_NOTINITIALIZED, "CreateDevice -> CreateDevice", 0);
  std::shared_ptr<DirectInputDevice> device;
  if (InputResult result = input->CreateDevice(guid, device)) {
    ReportDirectInputError(result, "CreateDevice -> CreateDevice", 0);
  }
  {
    std::lock_guard<std::mutex> guard(mutex_);
    device_ = device;
  }
  if (InputResult result = input->GetDeviceStatus(guid)) {
    ReportDirectInputError(result, "CreateDevice -> GetDeviceStatus", 0);
  }
  const bool keyboard = guid == InputGuid::SysKeyboard;
  const bool mouse = guid == InputGuid::SysMouse;
  // The keyboard stays shared with other programs, while other devices are taken exclusively; both
  // levels give input only while the window is in the foreground.
  const uint32_t level =
      keyboard ? DISCL_NONEXCLUSIVE | DISCL_FOREGROUND : DISCL_EXCLUSIVE | DISCL_FOREGROUND;
  InputResult result = device->SetCooperativeLevel(MainWindow(), level);
  if (result) ReportDirectInputError(result, "CreateDevice -> SetCooperativeLevel", 0);
  // A device of no known kind gets no format; the level's result stands.
  if (keyboard || mouse) {
    result = device->SetDataFormat(keyboard ? InputDataFormat::Keyboard : InputDataFormat::Mouse);
  }
  if (result) ReportDirectInputError(result, "Create Device-> SetDataFormat", 0);
  // DirectInput wants the data format set before a device is acquired, so this step follows it.
  if (!windowed_) {
    if ((result = device->Acquire())) ReportDirectInputError(result, "Create Device -> Acquire", 0);
  }
  // Set last: if a step raises while the first device is set up, the type stays kNoDevice and
  // ReadKeyboard leaves its buffer alone.
  deviceType_ = keyboard ? kKeyboard : mouse ? kMouse : kOtherDevice;
}

void InputDevice::Acquire() {
  if (windowed_) return;
  if (auto device = Device()) device->Acquire();
}

void InputDevice::Unacquire() {
  if (auto device = Device()) device->Unacquire();
}

void InputDevice::ReadKeyboard(uint8_t* buffer) {
  if (deviceType_ != kKeyboard || !buffer) return;
  // The size is not passed in, so the caller's buffer must hold kKeyboardStateSize bytes. Clearing
  // first keeps keys of an earlier read from staying down when this one fails.
  std::memset(buffer, 0, kKeyboardStateSize);
  // Not checked: a lost or unacquired keyboard reads as no key down.
  if (auto device = Device()) device->GetDeviceState(kKeyboardStateSize, buffer);
}

std::shared_ptr<DirectInputDevice> InputDevice::Device() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return device_;
}
