/*
 * Works out the user's settings and state folders, creates them on request and writes settings
 * files. Paths are computed anew on each call from the environment, with the home folder as
 * fallback; an override, guarded by a mutex, replaces the settings folder but not the state
 * folder.
 */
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

#include "platform/files/AtomicFile.h"

namespace platform {

namespace {

std::mutex g_mutex;
std::string g_override;
std::atomic<SettingsWriteFailPoint> g_failPoint{SettingsWriteFailPoint::None};

// Relative paths are passed over, since they would change meaning with the working directory.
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
  // EEXIST also comes back for a plain file, hence the stat. It follows links, so a link to a
  // folder is accepted.
  if (errno != EEXIST) return false;
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolders(const std::string& path) {
  // Starts at 1 to skip the leading slash: /a/b makes /a here and /a/b after the loop.
  for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
    if (!MakeFolder(path.substr(0, pos), 0700)) return false;
  }
  return MakeFolder(path, 0700);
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

std::string StateFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  const std::string base = state && state[0] == '/' ? state : HomeFolder() + "/.local/state";
  return base + "/morvane";
}

bool EnsureStateFolder() {
  return MakeFolders(StateFolder());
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
  // The name must be one plain part, so the file can't land outside the settings folder.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    return false;
  }
  if (!EnsureSettingsFolder()) return false;
  return WriteFileAtomically(SettingsFolder() + "/" + name, data,
                             g_failPoint.load() == SettingsWriteFailPoint::BeforeRename);
}

}  // namespace platform
