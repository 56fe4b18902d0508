#pragma once

#include <cstdint>

#include "platform/threads/Event.h"
#include "platform/threads/SharedSlot.h"

// The maintenance thread (thread id 4), which the game initialisation starts
// last and keeps in MaintenanceThreadHandle. Until the game loop is there
// its body marks the thread running, waits for QuitFlag and marks it
// stopped.

// "Socket Event": auto reset, made by the maintenance thread and never
// waited on; null until then and after the quit routine closed it.
extern platform::SharedSlot<platform::Event> SocketEvent;

// The thread's routine; its argument is not read. 1 when it ends.
unsigned MaintenanceThreadEntry(void* argument);
// Starts the thread and sets MaintenanceThreadHandle; false when it runs
// already or could not start.
bool StartMaintenanceThread();
// Waits, at most this long in real time, for the thread to end (after the
// quit routine); true when it has ended or never ran. WinMain calls it
// before the globals go.
bool JoinMaintenanceThread(uint32_t realTimeoutMs);
// The quit routine's step: closes SocketEvent and forgets it.
void CloseSocketEvent();
