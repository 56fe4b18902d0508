#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/input/InputTypes.h"

// The keyboard and mouse stand-in (DirectInput 3): one input object that
// makes the devices, and devices that take a cooperative level and a data
// format, are acquired and read whole.
//
//   std::shared_ptr<DirectInput> input;
//   DirectInput::Create(kDirectInputVersion, input);       // DirectInputCreateA
//   std::shared_ptr<DirectInputDevice> keyboard;
//   input->CreateDevice(InputGuid::SysKeyboard, keyboard);
//   input->GetDeviceStatus(InputGuid::SysKeyboard);        // DI_OK: attached
//   keyboard->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
//   keyboard->SetDataFormat(InputDataFormat::Keyboard);
//   keyboard->Acquire();
//   uint8_t keys[256];  keyboard->GetDeviceState(256, keys);
//
// Dropping one's reference is the Release. A device that is not acquired
// reads nothing (DIERR_NOTACQUIRED, the caller's buffer untouched). The
// cooperative level is recorded: the machine has one user, and the mouse is
// read only while the game's window is active anyway.
//
// Backends (chosen when the object is made, see platform/Backend.h):
// - SDL2 (sdl/SdlInput.cpp): the keyboard state is SDL's, copied on the
//   video thread and mapped to DirectInput key codes; the mouse takes only the
//   mouse events out of SDL's queue (the video thread pumps it) and adds them
//   up between reads, leaving every other event queued for the window. Its
//   absolute mode reads the pointer's place in the picture, in a window and
//   in full screen alike; an acquired mouse keeps the pointer on the
//   full-screen window and grabs nothing with MRV_WINDOWED=1; the system
//   pointer is hidden while a mouse device exists (see SystemCursor.h).
// - Headless (headless/HeadlessInput): a script sets keys, motion (or the
//   free pointer's place), wheel and buttons, and may make any call fail
//   with a chosen result.
namespace platform {

class InputBackend;

class DirectInputDevice {
 public:
  // Devices are made by DirectInput::CreateDevice; this constructor is its.
  DirectInputDevice(InputGuid guid, std::shared_ptr<InputBackend> backend);
  ~DirectInputDevice();  // unacquires
  DirectInputDevice(const DirectInputDevice&) = delete;
  DirectInputDevice& operator=(const DirectInputDevice&) = delete;

  // One of DISCL_EXCLUSIVE / DISCL_NONEXCLUSIVE and one of DISCL_FOREGROUND /
  // DISCL_BACKGROUND, else DIERR_INVALIDPARAM; DIERR_ACQUIRED while acquired.
  InputResult SetCooperativeLevel(uintptr_t window, uint32_t flags);
  // The keyboard format on the keyboard, the mouse format on the mouse, else
  // DIERR_INVALIDPARAM; DIERR_ACQUIRED while acquired.
  InputResult SetDataFormat(InputDataFormat format);
  // The mouse's axis mode (SetProperty DIPROP_AXISMODE), relative at first:
  // DIERR_UNSUPPORTED for absolute where the machine gives motion only (no
  // pointer of its own), DIERR_INVALIDPARAM on the
  // keyboard, DIERR_ACQUIRED while acquired.
  InputResult SetAxisMode(InputAxisMode mode);
  // DIERR_INVALIDPARAM until a data format is set.
  InputResult Acquire();
  InputResult Unacquire();
  // The keyboard's 256 bytes, or the mouse's DIMouseState; the size must be
  // the format's. Nothing is written when the call fails.
  InputResult GetDeviceState(uint32_t size, void* data);

  InputGuid Guid() const { return guid_; }
  uint32_t CooperativeLevel() const;
  uintptr_t Window() const;
  InputDataFormat DataFormat() const;
  InputAxisMode AxisMode() const;
  bool IsAcquired() const;

 private:
  const InputGuid guid_;
  const std::shared_ptr<InputBackend> backend_;
  mutable std::mutex mutex_;
  uintptr_t window_ = 0;
  uint32_t level_ = 0;
  InputDataFormat format_ = InputDataFormat::None;
  InputAxisMode axisMode_ = InputAxisMode::Relative;
  bool acquired_ = false;
};

class DirectInput {
 public:
  // DirectInputCreate: the machine's input, backend by UseHeadlessBackend().
  // DIERR_OLDDIRECTINPUTVERSION for a version above DirectInput 3's;
  // DIERR_GENERIC when the SDL backend can't start.
  static InputResult Create(uint32_t version, std::shared_ptr<DirectInput>& out);

  explicit DirectInput(std::shared_ptr<InputBackend> backend);
  DirectInput(const DirectInput&) = delete;
  DirectInput& operator=(const DirectInput&) = delete;

  // DIERR_DEVICENOTREG for a device the machine does not know.
  InputResult CreateDevice(InputGuid guid, std::shared_ptr<DirectInputDevice>& out);
  // DI_OK when attached, DI_NOTATTACHED when not.
  InputResult GetDeviceStatus(InputGuid guid);

 private:
  const std::shared_ptr<InputBackend> backend_;
};

}  // namespace platform
