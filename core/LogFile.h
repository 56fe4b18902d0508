#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/ScopedLock.h"

// Lines kept in memory and written to a game-folder file when the log ends
// (and by FlushAll). Each log belongs to the thread that made it; Lock and
// Unlock do nothing.
class LogFile {
 public:
  LogFile();
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  virtual void Lock() {}
  virtual void Unlock() {}
  [[nodiscard]] virtual bool TryLock() {
    Lock();
    return true;
  }
  virtual void WriteW(uint32_t level, const std::u16string& text);
  virtual void Write(uint32_t level, const std::string& text);
  virtual bool IsEnabled(uint32_t level) const { return (level & mask_) != 0; }
  virtual void ChangeMask(uint32_t mask) { SetMask(mask); }
  // 0xFFFFFFFF (-1) keeps every level.
  virtual void SetMask(uint32_t mask) { mask_ = mask; }
  virtual void AddText(uint32_t level, const std::string& text);
  virtual void AddTextW(uint32_t level, const std::u16string& text);

  void SetFileName(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    name_ = name;
  }
  std::string FileName() {
    std::lock_guard<std::mutex> lock(mutex_);
    return name_;
  }

  // Rewrites the file with every narrow line, then every wide line (UTF-16LE),
  // with no separator. When the file can't be made and the fallback is set,
  // the lines go to "LogFileError.Log"; failing that they are lost.
  void Flush();
  // Flushes every log that exists (the quit routine's file step), whichever
  // thread it belongs to.
  static void FlushAll();

  static constexpr const char* kFallbackName = "LogFileError.Log";

 private:
  // Guards the lines against FlushAll on another thread.
  std::mutex mutex_;
  uint32_t mask_ = 0;
  bool fallback_ = false;
  std::string name_ = "LogUndefined.Log";
  std::vector<std::string> lines_;
  std::vector<std::u16string> wideLines_;
};

// Unlocks a log when an exception leaves the scope that locked it.
using LogFileGuard = ScopedLock<LogFile>;
