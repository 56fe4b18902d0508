/*
 * Starts a program with the caller's environment and blocks until it ends, folding exit code,
 * signal and failure into one int.
 */
#include "tests/support/ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace testing_support {

int RunToEnd(const std::vector<std::string>& words) {
  if (words.empty()) return -1000;
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  // posix_spawn finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1000;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1001;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? -WTERMSIG(status) : -1002;
}

}  // namespace testing_support
