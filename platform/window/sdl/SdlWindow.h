#pragma once

#include <memory>

#include "platform/window/WindowBackend.h"

namespace platform {

// The SDL2 backend of the window stand-in (see platform/window/Window.h),
// registered by RegisterMediaBackends: null when SDL's video can't start.
std::unique_ptr<WindowBackend> OpenSdlWindow();

}  // namespace platform
