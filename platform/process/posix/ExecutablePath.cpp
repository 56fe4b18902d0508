/*
 * Reads the /proc/self/exe link into a buffer that doubles until the path fits.
 */
#include "platform/process/ExecutablePath.h"

#include <unistd.h>

#include <vector>

namespace platform {

std::string ExecutablePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return std::string();
    // readlink cuts silently, so a completely full buffer counts as cut.
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), size_t(n));
    buffer.resize(buffer.size() * 2);  // cut: try a larger buffer
  }
}

}  // namespace platform
