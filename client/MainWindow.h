#pragma once

#include <atomic>
#include <cstdint>

#include "platform/threads/Thread.h"
#include "platform/window/WindowMessages.h"

// The client's one window, class "AppClass": a zero-sized popup whose
// procedure handles activation, focus, closing and the CD's end-of-track
// notice, and the flags it shares with the game threads.

inline constexpr const char* kAppClassName = "AppClass";

// Set by the game initialisation once the frame timer runs; until then
// activation and focus messages are ignored (the start-up dialogs run).
extern std::atomic<int> InitDoneFlag;
// Set just before the agreement dialog; the first activation handled after
// InitDoneFlag clears it and records its other window in ActivationPeer.
extern std::atomic<int> FirstActivationFlag;
// Activation and focus messages naming another window than this are ignored.
extern std::atomic<platform::WindowHandle> ActivationPeer;
// 1 while another program has the focus; the maintenance thread does not walk.
extern std::atomic<int> WindowInactiveFlag;
// The maintenance and drawing threads once started; null until then.
extern std::atomic<platform::Thread*> MaintenanceThreadHandle;
extern std::atomic<platform::Thread*> DrawingThreadHandle;
// The key handling's Ctrl flag, cleared when the window regains the focus.
extern std::atomic<int> ControlKeyDown;

// Registers the window class (failures ignored); always true.
bool RegisterAppClass();
// The main window, titled with language text 9, centred for 640 x 480 with
// no size; kept with AppInfo::SetWindow. Failures ignored; always true.
bool CreateAppWindow();

platform::MessageResult WndProc(platform::WindowHandle window, uint32_t message,
                                platform::WParam wParam, platform::LParam lParam);

// Tests: the flags and the divisor's once-only raise as at start.
void ResetMainWindowForTest();
