/*
 * Implements the input object and its keyboard and mouse devices as a layer of state checks over a
 * shared InputBackend. Create picks the backend, CreateDevice passes it to the new device, and
 * that device needs a data format before Acquire and must be acquired before GetDeviceState. The
 * calls named in InputCall ask the backend for an injected fault before their arguments are
 * checked. Each device guards its settings with its own mutex and refuses to change them while
 * acquired.
 */
#include "platform/input/DirectInput.h"

#include <cstring>

#include "platform/Backend.h"
#include "platform/input/InputBackend.h"
#include "platform/input/headless/HeadlessInput.h"

namespace platform {

namespace {

// True when exactly one of the two bits is set. Flags 0x5 pass for both cooperative-level pairs;
// 0x3 fails, with both bits of the first pair and none of the second.
bool OneOf(uint32_t flags, uint32_t a, uint32_t b) {
  return ((flags & a) != 0) != ((flags & b) != 0);
}

uint32_t StateSize(InputDataFormat format) {
  switch (format) {
    case InputDataFormat::Keyboard:
      return kKeyboardStateSize;
    case InputDataFormat::Mouse:
      return sizeof(DIMouseState);
    case InputDataFormat::None:
      break;
  }
  return 0;
}

bool Known(InputGuid guid) {
  return guid == InputGuid::SysKeyboard || guid == InputGuid::SysMouse;
}

}  // namespace

DirectInputDevice::DirectInputDevice(InputGuid guid, std::shared_ptr<InputBackend> backend)
    : guid_(guid), backend_(std::move(backend)) {
  if (guid_ == InputGuid::SysMouse) backend_->MouseDeviceCreated();
}

DirectInputDevice::~DirectInputDevice() {
  // Unacquiring first lets the backend hear MouseAcquired(false) before MouseDeviceReleased.
  Unacquire();
  if (guid_ == InputGuid::SysMouse) backend_->MouseDeviceReleased();
}

InputResult DirectInputDevice::SetCooperativeLevel(uintptr_t window, uint32_t flags) {
  if (InputResult fault = backend_->Fault(InputCall::SetCooperativeLevel, guid_)) return fault;
  if (flags & ~(DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND) ||
      !OneOf(flags, DISCL_EXCLUSIVE, DISCL_NONEXCLUSIVE) ||
      !OneOf(flags, DISCL_FOREGROUND, DISCL_BACKGROUND)) {
    return DIERR_INVALIDPARAM;
  }
  std::lock_guard<std::mutex> guard(mutex_);
  if (acquired_) return DIERR_ACQUIRED;
  window_ = window;
  level_ = flags;
  return DI_OK;
}

InputResult DirectInputDevice::SetDataFormat(InputDataFormat format) {
  if (InputResult fault = backend_->Fault(InputCall::SetDataFormat, guid_)) return fault;
  // CreateDevice admits only the two known devices, so whatever is not the keyboard is the mouse.
  // None matches neither, so a format once set cannot be cleared.
  const InputDataFormat own =
      guid_ == InputGuid::SysKeyboard ? InputDataFormat::Keyboard : InputDataFormat::Mouse;
  if (format != own) return DIERR_INVALIDPARAM;
  std::lock_guard<std::mutex> guard(mutex_);
  if (acquired_) return DIERR_ACQUIRED;
  format_ = format;
  return DI_OK;
}

InputResult DirectInputDevice::SetAxisMode(InputAxisMode mode) {
  if (InputResult fault = backend_->Fault(InputCall::SetAxisMode, guid_)) return fault;
  if (guid_ != InputGuid::SysMouse) return DIERR_INVALIDPARAM;
  if (mode == InputAxisMode::Absolute && !backend_->PointerIsFree()) return DIERR_UNSUPPORTED;
  std::lock_guard<std::mutex> guard(mutex_);
  if (acquired_) return DIERR_ACQUIRED;
  axisMode_ = mode;
  return DI_OK;
}

InputResult DirectInputDevice::Acquire() {
  if (InputResult fault = backend_->Fault(InputCall::Acquire, guid_)) return fault;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (format_ == InputDataFormat::None) return DIERR_INVALIDPARAM;
    if (acquired_) return DI_OK;
    acquired_ = true;
  }
  // Reached only when acquired_ flips, so a repeated Acquire does not notify the backend again.
  // The lock is already released, so the backend is not called with it held.
  if (guid_ == InputGuid::SysMouse) backend_->MouseAcquired(true);
  return DI_OK;
}

// Has no fault check, so a test cannot make the destructor's call fail.
InputResult DirectInputDevice::Unacquire() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!acquired_) return DI_OK;
    acquired_ = false;
  }
  if (guid_ == InputGuid::SysMouse) backend_->MouseAcquired(false);
  return DI_OK;
}

InputResult DirectInputDevice::GetDeviceState(uint32_t size, void* data) {
  if (InputResult fault = backend_->Fault(InputCall::GetDeviceState, guid_)) return fault;
  InputDataFormat format;
  InputAxisMode mode;
  {
    // The settings are copied under the lock so that the backend read can run without it.
    std::lock_guard<std::mutex> guard(mutex_);
    if (!acquired_) return DIERR_NOTACQUIRED;
    format = format_;
    mode = axisMode_;
  }
  // The keyboard needs size 256 and the mouse 16: three 4-byte axes plus four button bytes. The
  // format cannot be None here, since Acquire refuses that.
  if (!data || size != StateSize(format)) return DIERR_INVALIDPARAM;
  if (format == InputDataFormat::Keyboard) {
    backend_->ReadKeys(static_cast<uint8_t*>(data));
  } else {
    DIMouseState state;
    backend_->ReadMouse(state, mode);
    // Filling a local first means the caller's buffer need not be aligned for DIMouseState.
    std::memcpy(data, &state, sizeof state);
  }
  return DI_OK;
}

uint32_t DirectInputDevice::CooperativeLevel() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return level_;
}

uintptr_t DirectInputDevice::Window() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return window_;
}

InputDataFormat DirectInputDevice::DataFormat() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return format_;
}

InputAxisMode DirectInputDevice::AxisMode() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return axisMode_;
}

bool DirectInputDevice::IsAcquired() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return acquired_;
}

InputResult DirectInput::Create(uint32_t version, std::shared_ptr<DirectInput>& out) {
  std::shared_ptr<InputBackend> backend;
  if (UseHeadlessBackend() || !Registered().openInput) {
    backend = HeadlessInput::Shared();
  } else if (InputResult result = Registered().openInput(backend)) {
    return result;
  }
  // No device exists yet, so InputGuid{0} is passed in place of one.
  if (InputResult fault = backend->Fault(InputCall::Create, InputGuid{0})) return fault;
  // Lower versions are accepted: 0x0200 passes and 0x0301 is refused. The caller's out is set only
  // after this check.
  if (version > kDirectInputVersion) return DIERR_OLDDIRECTINPUTVERSION;
  out = std::make_shared<DirectInput>(std::move(backend));
  return DI_OK;
}

DirectInput::DirectInput(std::shared_ptr<InputBackend> backend) : backend_(std::move(backend)) {}

InputResult DirectInput::CreateDevice(InputGuid guid, std::shared_ptr<DirectInputDevice>& out) {
  if (InputResult fault = backend_->Fault(InputCall::CreateDevice, guid)) return fault;
  if (!Known(guid)) return DIERR_DEVICENOTREG;
  out = std::make_shared<DirectInputDevice>(guid, backend_);
  return DI_OK;
}

InputResult DirectInput::GetDeviceStatus(InputGuid guid) {
  if (InputResult fault = backend_->Fault(InputCall::GetDeviceStatus, guid)) return fault;
  if (!Known(guid)) return DIERR_DEVICENOTREG;
  // DI_NOTATTACHED is 1, so a plain nonzero test would mistake this status for a failure.
  return backend_->IsAttached(guid) ? DI_OK : DI_NOTATTACHED;
}

}  // namespace platform
