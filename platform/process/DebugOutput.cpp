/*
 * Sends each debug text to the log file, to stderr when asked, and to every registered
 * DebugOutputCapture. One mutex guards the file, the stderr choice, the capture list and the
 * captured texts. OpenDebugLog takes an instance lock before it touches the files, and the lock is
 * held until the log closes. Text written while no log is open still reaches stderr and the
 * captures.
 */
#include "platform/process/DebugOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/Backend.h"
#include "platform/process/InstanceLock.h"
#include "platform/settings/SettingsFolder.h"

namespace platform {

namespace {

constexpr const char* kLogName = "debug.log";
constexpr const char* kPreviousLogName = "debug.log.1";
// Held while a run owns the log, so that a second copy (which the game
// refuses a moment later) does not move the running one's log aside.
constexpr const char* kLogLockName = "DebugLog";

std::mutex g_mutex;
std::vector<DebugOutputCapture*> g_captures;
std::FILE* g_log = nullptr;
std::unique_ptr<InstanceLock> g_logLock;
bool g_toStderrKnown = false;
bool g_toStderr = false;

// Unset, empty and "0" mean no; any other value, even "00", means yes.
bool DebugRequested() {
  const char* v = std::getenv("MRV_DEBUG");
  return v && *v && std::strcmp(v, "0") != 0;
}

// g_mutex held.
bool ToStderr() {
  // Read on first use, so text written before OpenDebugLog also follows the setting.
  if (!g_toStderrKnown) {
    g_toStderr = DebugRequested();
    g_toStderrKnown = true;
  }
  return g_toStderr;
}

// g_mutex held.
void CloseLocked() {
  // The file is closed before the lock goes, so another copy cannot move a log that is still being
  // written.
  if (g_log) std::fclose(g_log);
  g_log = nullptr;
  g_logLock.reset();
}

}  // namespace

void OutputDebugText(std::string_view text) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_log) {
    std::fwrite(text.data(), 1, text.size(), g_log);
    // Each line reaches the file at once: a crash must not lose the last ones.
    std::fflush(g_log);
  }
  if (ToStderr()) std::fwrite(text.data(), 1, text.size(), stderr);
  // Add runs with g_mutex held and so must not lock it or write debug text itself, which would
  // deadlock.
  for (DebugOutputCapture* c : g_captures) c->Add(text);
}

std::string DebugLogPath() {
  return StateFolder() + "/" + kLogName;
}

bool OpenDebugLog() {
  const bool toStderr = UseHeadlessBackend() || DebugRequested();
  std::lock_guard<std::mutex> lock(g_mutex);
  // Gives up this process's own log and lock first, so that opening again can take the lock anew.
  CloseLocked();
  g_toStderr = toStderr;
  g_toStderrKnown = true;
  if (!EnsureStateFolder()) return false;
  g_logLock = InstanceLock::TryTake(kLogLockName);
  if (!g_logLock) return false;
  namespace fs = std::filesystem;
  const fs::path folder = StateFolder();
  std::error_code ec;
  // Replaces the older debug.log.1, so two runs are kept. A failed rename is ignored, and the "wb"
  // below then empties the old log.
  if (fs::exists(folder / kLogName, ec))
    fs::rename(folder / kLogName, folder / kPreviousLogName, ec);
  g_log = std::fopen((folder / kLogName).c_str(), "wb");
  if (!g_log) {
    g_logLock.reset();
    return false;
  }
  // Only the owner may read or write the log; failure to set this does not stop logging.
  fs::permissions(folder / kLogName, fs::perms::owner_read | fs::perms::owner_write,
                  fs::perm_options::replace, ec);
  return true;
}

void CloseDebugLog() {
  std::lock_guard<std::mutex> lock(g_mutex);
  CloseLocked();
  // Drops the headless backend's claim on stderr; only MRV_DEBUG counts from here.
  g_toStderr = DebugRequested();
}

DebugOutputCapture::DebugOutputCapture() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_captures.push_back(this);
}

DebugOutputCapture::~DebugOutputCapture() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_captures.erase(std::find(g_captures.begin(), g_captures.end(), this));
}

void DebugOutputCapture::Add(std::string_view text) {
  texts_.emplace_back(text);
}

// Returns a copy made under the lock, since other threads may be adding texts.
std::vector<std::string> DebugOutputCapture::Texts() const {
  std::lock_guard<std::mutex> lock(g_mutex);
  return texts_;
}

std::string DebugOutputCapture::All() const {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::string all;
  for (const auto& t : texts_) all += t;
  return all;
}

}  // namespace platform
