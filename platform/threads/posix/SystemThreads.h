#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace platform::posix {

// The system's id of each live thread that has a platform id, so that one
// thread can read another's times. A thread is forgotten as it ends.
void RegisterCurrentThread(uint32_t threadId);
std::optional<pid_t> SystemThreadOf(uint32_t threadId);

}  // namespace platform::posix
