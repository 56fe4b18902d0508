#pragma once

#include <cstdint>

class GameLoopState;

// The screens between the login and the game, as far as the game needs them
// today: the account's character list asked for (26), the keep-alives piled
// in the login queue answered, and the list's first character chosen to play
// (ScreenMode 25, AwaitingWorldFlag, EnterName, the own figure's type); the
// maintenance thread then asks to enter the world with it. A list without a
// character, or a server silent for longer than the connection allows,
// closes the main window. Returns then, or once QuitFlag is set.
void RunLoginScreens(GameLoopState& state);

// How long a wait for the next packet lasts before the connection and the
// quit flag are looked at again.
inline constexpr uint32_t kLoginScreensWaitMs = 1000;
