/*
 * Starts another program with posix_spawnp and returns without waiting for it to end.
 * SpawnDetached opens the output file first, lets SpawnActions describe the child's descriptors,
 * then spawns and leaves the exit status to a detached thread. A failure at any of these steps
 * before the thread gives false.
 */
#include "platform/process/posix/ProgramSpawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "platform/files/GameFiles.h"

extern char** environ;

namespace platform::posix {

namespace {

// The actions run in the child between the fork and the exec.
class SpawnActions {
 public:
  SpawnActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
  ~SpawnActions() {
    if (ok_) posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;

  bool Prepare(int output) {
    if (!ok_) return false;
    if (posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0) != 0) return false;
    if (output >= 0 && posix_spawn_file_actions_adddup2(&actions_, output, 1) != 0) return false;
    // Comes last because the output descriptor must still be open when it is copied to 1.
    // Descriptor 2 is below the range, so standard error stays the parent's.
    return posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0;
  }
  const posix_spawn_file_actions_t* Get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
  bool ok_ = false;
};

}  // namespace

bool SpawnDetached(const ProgramRun& run) {
  if (run.program.empty()) return false;
  int output = -1;
  if (!run.outputGamePath.empty()) {
    const auto host = ResolveGamePathForCreate(run.outputGamePath);
    if (!host) return false;
    output = ::open(host->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (output < 0) return false;
  }
  SpawnActions actions;
  const bool prepared = actions.Prepare(output);

  std::vector<char*> argv;
  // The pointers borrow the strings of `run`, which must stay unchanged until the spawn call
  // returns.
  argv.push_back(const_cast<char*>(run.program.c_str()));
  for (const std::string& word : run.arguments) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const bool started = prepared && posix_spawnp(&pid, run.program.c_str(), actions.Get(), nullptr,
                                                argv.data(), environ) == 0;
  // The child has its own copy by now, so the parent's is closed whether or not the spawn worked.
  if (output >= 0) ::close(output);
  if (!started) return false;

  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace platform::posix
