#pragma once

namespace platform {

// Which backend the machine-facing stand-ins (display, input, audio, dialogs)
// use. Headless when MRV_HEADLESS=1 is set (tests set it) or when there is no
// display to show a window on; MRV_HEADLESS=0 forces the real backend.
bool UseHeadlessBackend();

}  // namespace platform
