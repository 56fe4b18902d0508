#pragma once

#include <filesystem>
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

}  // namespace testing_support
