#pragma once

#include <cstdint>

#include "client/loop/WindowFlags.h"
#include "platform/window/WindowMessages.h"

// The client's one window, class "AppClass": a zero-sized popup whose
// procedure handles activation, focus, closing and the CD's end-of-track
// notice. The flags it shares with the game threads are WindowFlags.h's.

inline constexpr const char* kAppClassName = "AppClass";

// Registers the window class (failures ignored); always true.
bool RegisterAppClass();
// The main window, titled with language text 9, centred for 640 x 480 with
// no size; kept with AppInfo::SetWindow. Failures ignored; always true.
bool CreateAppWindow();

platform::MessageResult WndProc(platform::WindowHandle window, uint32_t message,
                                platform::WParam wParam, platform::LParam lParam);

// Tests: the flags and the divisor's once-only raise as at start.
void ResetMainWindowForTest();
