#pragma once

#include <memory>

#include "platform/input/InputTypes.h"

namespace platform {

class InputBackend;

// The SDL2 backend of the keyboard and mouse (see platform/input/DirectInput.h),
// registered by RegisterMediaBackends.
struct SdlInput {
  // DIERR_GENERIC when SDL's video, whose thread pumps the events, can't start.
  static InputResult Open(std::shared_ptr<InputBackend>& out);
  // Shows or hides the system pointer over the game's window, when there is one.
  static void ShowPointer(bool shown);
  // Whether a DirectInput mouse of this backend exists: it then takes every
  // mouse event out of SDL's queue.
  static bool MouseDeviceExists();
  // While held, the mouse devices take no event out of SDL's queue: a
  // message box answers them.
  static void HoldMouseEvents(bool held);
};

}  // namespace platform
