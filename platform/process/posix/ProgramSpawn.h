#pragma once

#include "platform/process/ProgramRun.h"

namespace platform::posix {

// RunProgram's real start: posix_spawnp, standard input from /dev/null,
// standard output to the run's file, every other descriptor closed. A
// thread of its own collects the program's exit, so none is left a zombie.
[[nodiscard]] bool SpawnDetached(const ProgramRun& run);

}  // namespace platform::posix
