#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace platform::posix {

// The system's id of each running Thread by its platform id, so that one
// thread can read another's times. A Thread's body registers itself as it
// starts and is forgotten as it ends, before a join returns.
void RegisterThread(uint32_t threadId);
void UnregisterThread(uint32_t threadId);
std::optional<pid_t> SystemThreadOf(uint32_t threadId);

}  // namespace platform::posix
