/*
 * Gathers log lines in memory, filtered by a level mask, and writes them out in one go. Each log
 * enters a shared list on construction and leaves it on destruction; FlushAll walks that list. A
 * flush keeps the lines, so the next one rewrites the file with all of them.
 */
#include "core/LogFile.h"

#include <algorithm>

#include "platform/files/GameFiles.h"

namespace {

// Every log that exists, for FlushAll; taken before a log's own mutex.
std::mutex& OpenLogsMutex() {
  // Built no later than the first log's constructor, so it is ready for static logs and outlives
  // them.
  static std::mutex m;
  return m;
}
std::vector<LogFile*>& OpenLogs() {
  static std::vector<LogFile*> logs;
  return logs;
}

}  // namespace

LogFile::LogFile() {
  std::lock_guard<std::mutex> lock(OpenLogsMutex());
  OpenLogs().push_back(this);
}

LogFile::~LogFile() {
  {
    // Leaving the list before the last flush means FlushAll can't reach a log that is being
    // destroyed.
    std::lock_guard<std::mutex> lock(OpenLogsMutex());
    auto& logs = OpenLogs();
    logs.erase(std::find(logs.begin(), logs.end(), this));
  }
  // Set only here, so an earlier flush never turns to the fallback file.
  fallback_ = true;
  Flush();
}

void LogFile::FlushAll() {
  std::lock_guard<std::mutex> lock(OpenLogsMutex());
  for (LogFile* log : OpenLogs()) log->Flush();
}

void LogFile::Write(uint32_t level, const std::string& text) {
  Lock();
  AddText(level, text);
  Unlock();
}

void LogFile::WriteW(uint32_t level, const std::u16string& text) {
  Lock();
  AddTextW(level, text);
  Unlock();
}

void LogFile::AddText(uint32_t level, const std::string& text) {
  if (!IsEnabled(level)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.push_back(text);
}

void LogFile::AddTextW(uint32_t level, const std::u16string& text) {
  if (!IsEnabled(level)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  wideLines_.push_back(text);
}

void LogFile::Flush() {
  std::lock_guard<std::mutex> lock(mutex_);
  platform::GameFile file;
  if (!file.Open(name_, platform::GameFile::Mode::CreateAlways)) {
    if (!fallback_ || !file.Open(kFallbackName, platform::GameFile::Mode::CreateAlways)) return;
  }
  // A line the disk refuses is lost; the others are still tried.
  for (const auto& line : lines_) (void)file.Write(line);
  for (const auto& line : wideLines_) {
    std::string bytes;
    bytes.reserve(line.size() * 2);
    for (char16_t c : line) {
      // Low byte first: 0x0416 is written as 16 04.
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
    (void)file.Write(bytes);
  }
}
