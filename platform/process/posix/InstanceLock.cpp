#include "platform/process/InstanceLock.h"

#include <fcntl.h>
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

// The whole file, for an exclusive lock or a probe of one.
struct flock WholeFile() {
  struct flock range = {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  return range;
}

// The name's lock file, opened (and made when missing); -1 when it can't be.
int OpenLockFile(std::string_view name) {
  if (!EnsureSettingsFolder()) return -1;
  const std::string path = LockPath(name);
  int fd;
  do {
    // Never inherited: a program this one starts must not keep the lock.
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// An open descriptor holding the name's lock, or -1. Open-file-description
// locks: they belong to this descriptor alone, so two holders in one process
// exclude each other too, and another descriptor can ask about the lock
// without taking it.
int Take(std::string_view name) {
  const int fd = OpenLockFile(name);
  if (fd < 0) return -1;
  struct flock range = WholeFile();
  int r;
  do {
    r = ::fcntl(fd, F_OFD_SETLK, &range);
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
  // Only asks: a probe that took the lock, even for a moment, could make a
  // program starting then believe another copy runs.
  const int fd = OpenLockFile(name);
  if (fd < 0) return true;
  struct flock range = WholeFile();
  int r;
  do {
    r = ::fcntl(fd, F_OFD_GETLK, &range);
  } while (r != 0 && errno == EINTR);
  ::close(fd);
  return r != 0 || range.l_type != F_UNLCK;
}

InstanceLock::~InstanceLock() {
  ::close(fd_);
}

}  // namespace platform
