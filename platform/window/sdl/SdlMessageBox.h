#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

class SdlVideoThread;

// A modal message box drawn in the game's window over its last picture, as
// the dialogs are (MessageBoxDialog.h): its text wrapped to the picture's
// width and the whole box on it, in a window or in full screen alike. Enter
// or Space presses the focused button (OK at first), Tab and the arrows
// move the focus, Escape answers Cancel (OK for a box without one), a click
// presses a button; closing the window answers as Escape, and the close
// stays queued for the window. The game's mouse reads nothing meanwhile,
// and the system pointer shows. Runs on the video thread, from any thread;
// IDOK or IDCANCEL.
int ShowSdlMessageBox(SdlVideoThread& video, std::string_view text, std::string_view caption,
                      uint32_t type);

}  // namespace platform
