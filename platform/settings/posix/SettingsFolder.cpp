#include "platform/settings/SettingsFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

namespace platform {

namespace {

std::mutex g_mutex;
std::string g_override;
std::atomic<SettingsWriteFailPoint> g_failPoint{SettingsWriteFailPoint::None};

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  if (const passwd* pw = getpwuid(getuid())) {
    if (pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
  }
  return "/tmp";
}

bool MakeFolder(const std::string& path, mode_t mode) {
  if (mkdir(path.c_str(), mode) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolders(const std::string& path) {
  for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
    if (!MakeFolder(path.substr(0, pos), 0700)) return false;
  }
  return MakeFolder(path, 0700);
}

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

std::string SettingsFolder() {
  {
    std::lock_guard<std::mutex> guard(g_mutex);
    if (!g_override.empty()) return g_override;
  }
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string base = config && config[0] == '/' ? config : HomeFolder() + "/.config";
  return base + "/morvane";
}

void SetSettingsFolder(std::string hostPath) {
  std::lock_guard<std::mutex> guard(g_mutex);
  g_override = std::move(hostPath);
}

bool EnsureSettingsFolder() {
  return MakeFolders(SettingsFolder());
}

void SetSettingsWriteFailPoint(SettingsWriteFailPoint point) {
  g_failPoint.store(point);
}

bool WriteSettingsFileAtomically(const std::string& name, const std::string& data) {
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    return false;
  }
  if (!EnsureSettingsFolder()) return false;
  const std::string folder = SettingsFolder();
  const std::string target = folder + "/" + name;
  std::string temp = target + ".tmp-XXXXXX";
  const int fd = mkstemp(temp.data());  // mode 0600
  if (fd < 0) return false;
  const bool written = fchmod(fd, 0600) == 0 && WriteAll(fd, data) && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (!written || !closed) {
    unlink(temp.c_str());
    return false;
  }
  // A test stops here as a crash would: the new data sits in the temporary
  // file and the old file is still the one in place.
  if (g_failPoint.load() == SettingsWriteFailPoint::BeforeRename) return false;
  if (rename(temp.c_str(), target.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  // Temporary files of writes that were cut short (the process died before
  // its rename) are of no use once a newer file is in place.
  std::error_code ec;
  const std::string prefix = name + ".tmp-";
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind(prefix, 0) == 0) std::filesystem::remove(entry.path(), ec);
  }
  return true;
}

}  // namespace platform
