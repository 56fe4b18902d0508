#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/time/LocalTime.h"

// Calls that may run inside a fault handler: no allocation, no stdio, no
// locks, only plain system calls. Everything else in the fault path is built
// on these.
namespace platform::signal_safe {

// A file opened for appending by host path, or -1.
int OpenForAppend(const char* hostPath);
// Takes the file for this process alone, waiting at most about `waitMs`; false
// when another process kept it.
[[nodiscard]] bool LockExclusive(int handle, uint32_t waitMs);
// Writes every byte (retrying short writes); false on error.
[[nodiscard]] bool WriteAll(int handle, const void* data, size_t size);
void Close(int handle);

// Copies `size` bytes from `address` without faulting; false when any of them
// cannot be read.
[[nodiscard]] bool ReadMemory(uintptr_t address, void* out, size_t size);

// The kernel's id of the calling thread (never 0).
uint64_t ThreadId();
// Real sleep, for the fault path only (it must not depend on the game clock).
void SleepRealMs(uint32_t ms);
// Ends the process at once, without running destructors or flushing streams.
[[noreturn]] void ExitProcess(int code);

// Calendar time in the local zone (the zone's offset is taken once, ahead of
// any fault, since reading the zone database is not safe in a handler).
using LocalTime = platform::LocalTime;
void PrepareLocalTime();
LocalTime NowLocal();
LocalTime ToLocal(int64_t unixSeconds);

// Starts `path` with the words of `arguments` (split at spaces, no shell) and
// does not wait for it; false when it could not be started.
[[nodiscard]] bool StartDetached(const char* path, const char* arguments);

}  // namespace platform::signal_safe
