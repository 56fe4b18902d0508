#include "core/LogFile.h"

#include "platform/files/GameFiles.h"

LogFile::LogFile() = default;

LogFile::~LogFile() {
  fallback_ = true;
  Flush();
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
  if (IsEnabled(level)) lines_.push_back(text);
}

void LogFile::AddTextW(uint32_t level, const std::u16string& text) {
  if (IsEnabled(level)) wideLines_.push_back(text);
}

void LogFile::Flush() {
  platform::GameFile file;
  if (!file.Open(name_, platform::GameFile::Mode::CreateAlways)) {
    if (!fallback_ || !file.Open(kFallbackName, platform::GameFile::Mode::CreateAlways)) return;
  }
  for (const auto& line : lines_) file.Write(line);
  for (const auto& line : wideLines_) {
    std::string bytes;
    bytes.reserve(line.size() * 2);
    for (char16_t c : line) {
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
    file.Write(bytes);
  }
}
