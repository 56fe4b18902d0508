/*
 * Replaces a file by filling a temporary one and renaming it into place, so a failed write or
 * rename leaves the target as it was.
 */
#include "platform/files/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace platform {

namespace {

// write may take just part of the data, so the loop goes on from there; an interruption by a
// signal is retried.
bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& hostPath, const std::string& data,
                         bool stopBeforeRename) {
  const std::filesystem::path target(hostPath);
  const std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") return false;
  const std::filesystem::path parent = target.has_parent_path() ? target.parent_path() : ".";
  // Made in the target's own folder, because rename can't move a file across file systems.
  std::string temp = hostPath + ".tmp-XXXXXX";
  const int fd = mkstemp(temp.data());  // mode 0600
  if (fd < 0) return false;
  // Synced before the rename; otherwise a crash could leave the target's name on data that had not
  // reached the disk.
  const bool written = fchmod(fd, 0600) == 0 && WriteAll(fd, data) && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (!written || !closed) {
    unlink(temp.c_str());
    return false;
  }
  if (stopBeforeRename) return false;
  if (rename(temp.c_str(), hostPath.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  // The new name is an entry of the folder, so that is synced too; the result doesn't depend on
  // it, as the new file is already in place.
  const int dir = open(parent.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  // Temporary files of writes that were cut short (the process died before
  // its rename) are of no use once a newer file is in place.
  std::error_code ec;
  const std::string prefix = name + ".tmp-";
  for (const auto& entry : std::filesystem::directory_iterator(parent, ec)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind(prefix, 0) == 0) std::filesystem::remove(entry.path(), ec);
  }
  return true;
}

}  // namespace platform
