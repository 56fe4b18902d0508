#pragma once

#include <string_view>

// The game initialisation between the agreement dialog and the message loop,
// on the main thread: the settings, the CD player and the sound manager, the
// login dialog, the settings written back, the previous run's crash report
// mailed. Until the game's screens follow it, it ends logged in: the
// window's title and the debugger output say "Logged in as " and the account
// name. Returns at once, with QuitFlag set, when the login dialog was
// cancelled.
void InitGame();

inline constexpr std::string_view kLoggedInText = "Logged in as ";
