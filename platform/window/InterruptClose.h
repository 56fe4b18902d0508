#pragma once

namespace platform {

// An interrupt of the program (SIGINT from Ctrl-C, SIGTERM from a stop)
// closes the main window as its close box does (WM_CLOSE), so the game quits
// in order, with or without a screen. Before there is a main window the
// program ends at once, and so it does at another interrupt two seconds or
// more after the close began; one within them is the same interrupt again. Call first in main,
// before any thread starts: the signals are blocked in every thread and taken by one watcher.
void CloseMainWindowOnInterrupt();

}  // namespace platform
