#pragma once

#include <string_view>

// The client's entry point: sets up the crash handler, refuses a second copy
// and the launcher's running patcher, takes over the launcher's updates,
// loads the language texts, makes the main window, checks the launch word,
// then runs the start-up dialogs, the game initialisation and the message
// loop until the quit flag is set. The result is the process's exit code:
// 1 after a quit, 3 for a wrong launch word, a WM_QUIT's code.
int WinMain(void* instance, void* previousInstance, std::string_view commandLine, int showCommand);

// The launcher's updates, in order: copied over their targets (the sources
// stay), then the sound archives moved to their names unless those exist.
// Failures are ignored.
void ApplyLauncherUpdates();

// The window procedure and the flags it shares are in MainWindow.h.
