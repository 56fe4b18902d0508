/*
 * Starts programs through a replaceable runner, with a detached spawn when none is set.
 */
#include "platform/process/ProgramRun.h"

#include <mutex>
#include <utility>

#include "platform/process/posix/ProgramSpawn.h"

namespace platform {

namespace {
std::mutex g_runnerMutex;
ProgramRunner g_runner;
}  // namespace

bool RunProgram(const ProgramRun& run) {
  ProgramRunner runner;
  {
    // The runner is copied under the lock and called outside it, so it may itself call
    // SetProgramRunner.
    std::lock_guard<std::mutex> lock(g_runnerMutex);
    runner = g_runner;
  }
  return runner ? runner(run) : posix::SpawnDetached(run);
}

ProgramRunner SetProgramRunner(ProgramRunner runner) {
  std::lock_guard<std::mutex> lock(g_runnerMutex);
  return std::exchange(g_runner, std::move(runner));
}

}  // namespace platform
