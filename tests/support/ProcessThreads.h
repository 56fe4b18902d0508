#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace testing_support {

// The threads the test program has now (the entries of /proc/self/task).
inline int ProcessThreadCount() {
  std::error_code ec;
  int count = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    ++count;
  return count;
}

// Whether a thread of the program other than the caller is running or
// waiting for a processor (state R or D in /proc/self/task/*/stat). A
// thread blocked on a lock sleeps, and then the one that holds it runs.
inline bool OtherThreadRunnable() {
  const std::string self = std::to_string(gettid());
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (it->path().filename() == self) continue;
    std::ifstream stat(it->path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;  // the thread has ended
    // The state follows the name, which is in parentheses and may hold any.
    const size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) continue;
    const char state = line[close + 2];
    if (state == 'R' || state == 'D') return true;
  }
  return false;
}

}  // namespace testing_support
