#include "platform/process/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/settings/SettingsFolder.h"

namespace platform {

namespace {

// The lock file of a name: letters and digits kept, every other byte as %XX,
// so that a name never reaches another path.
std::string LockPath(std::string_view name) {
  std::string file = "instance-";
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
      file += c;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", b);
      file += hex;
    }
  }
  return SettingsFolder() + "/" + file + ".lock";
}

// An open descriptor holding the name's lock, or -1.
int Take(std::string_view name) {
  if (!EnsureSettingsFolder()) return -1;
  const std::string path = LockPath(name);
  int fd;
  do {
    // Never inherited: a program this one starts must not keep the lock.
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  int r;
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::unique_ptr<InstanceLock> InstanceLock::TryTake(std::string_view name) {
  const int fd = Take(name);
  if (fd < 0) return nullptr;
  return std::unique_ptr<InstanceLock>(new InstanceLock(fd));
}

bool InstanceLock::IsHeld(std::string_view name) {
  const int fd = Take(name);
  if (fd < 0) return true;
  ::close(fd);  // the probe's own lock goes with it
  return false;
}

InstanceLock::~InstanceLock() {
  ::close(fd_);
}

}  // namespace platform
