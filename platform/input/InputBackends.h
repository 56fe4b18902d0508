#pragma once

#include <memory>

#include "platform/input/InputTypes.h"

namespace platform {
class InputBackend;
}

// Makers of the input backends, one per backend folder.
namespace platform::detail {

// The one headless machine's keyboard and mouse (see HeadlessInput.h).
std::shared_ptr<InputBackend> MakeHeadlessInputBackend();
// DIERR_GENERIC when SDL's video (which pumps the events) can't start.
InputResult MakeSdlInputBackend(std::shared_ptr<InputBackend>& out);
// Shows or hides the system pointer over the SDL window, when there is one.
void ShowSdlPointer(bool shown);

}  // namespace platform::detail
