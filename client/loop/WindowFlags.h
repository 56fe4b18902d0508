#pragma once

#include <atomic>

#include "platform/threads/Thread.h"
#include "platform/window/WindowMessages.h"

// What the main window's procedure (MainWindow.h) shares with the game
// threads: its activation and focus, the Ctrl key, and the game threads
// once started.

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
