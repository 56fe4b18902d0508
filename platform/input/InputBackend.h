#pragma once

#include <cstdint>

#include "platform/input/InputTypes.h"

namespace platform {

// What a backend of the input stand-in gives the devices of DirectInput.h.
// Called from any thread.
class InputBackend {
 public:
  virtual ~InputBackend() = default;

  // The result this call answers instead of doing its work: DI_OK, except on
  // the headless machine when a test asked for a failure.
  virtual InputResult Fault(InputCall call, InputGuid device) = 0;
  virtual bool IsAttached(InputGuid device) = 0;
  // The 256-byte keyboard state.
  virtual void ReadKeys(uint8_t* keys) = 0;
  // Whether the machine has a system pointer whose place the mouse can read;
  // false where it gives motion only.
  virtual bool PointerIsFree() = 0;
  // Motion, or the pointer's position, by the axis mode (InputTypes.h),
  // the wheel since the last read, and the buttons.
  virtual void ReadMouse(DIMouseState& state, InputAxisMode mode) = 0;
  // A mouse device was made or released; one was acquired or unacquired.
  virtual void MouseDeviceCreated() = 0;
  virtual void MouseDeviceReleased() = 0;
  virtual void MouseAcquired(bool acquired) = 0;
};

}  // namespace platform
