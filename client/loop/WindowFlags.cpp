/*
 * Defines the window state shared between threads as separate atomics, each starting at zero or
 * null.
 */
#include "client/loop/WindowFlags.h"

std::atomic<int> InitDoneFlag{0};
std::atomic<int> FirstActivationFlag{0};
std::atomic<platform::WindowHandle> ActivationPeer{0};
std::atomic<int> WindowInactiveFlag{0};
std::atomic<platform::Thread*> MaintenanceThreadHandle{nullptr};
std::atomic<platform::Thread*> DrawingThreadHandle{nullptr};
std::atomic<int> ControlKeyDown{0};
