#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "core/ReportLine.h"
#include "platform/process/FaultHook.h"

// Empty markers around the crash handler's code, exported for tools that
// look for it in the image.
extern "C" void ExpFltr_start();
extern "C" void ExpFltr_end();

// The process-wide handler of faults that nothing else handles. It appends a
// plain-text report to the report file and ends the process with exit code 1.
// Everything from TopLevelFilter on runs inside a fault handler: fixed
// buffers, plain system calls, no allocation and no locks but its own.
class CrashHandler {
 public:
  using Callback = void (*)(int);
  static constexpr int kExitCode = 1;
  static constexpr int kExecuteHandler = 1;
  static constexpr size_t kMaxLabel = 63;
  static constexpr size_t kMaxFileName = 259;
  static constexpr int kMaxModules = 512;
  static constexpr int kMaxStacks = 32;
  static constexpr int kMaxCallAddresses = 20;
  static constexpr int kMaxWalkFrames = 64;
  // The stack dump stops after this many bytes above the stack pointer.
  static constexpr uint64_t kMaxDumpBytes = 1024 * 1024;

  static CrashHandler& GetInstance();

  // Kept only when shorter than 64 (label) or 260 (file name) characters.
  void SetReportLabel(const char* label);
  void SetReportFileName(const char* fileName);
  // Installs TopLevelFilter for every unhandled fault.
  void InstallFilter(Callback callback, uint8_t maximum);
  void SetPostCrashProgram(const char* path, const char* arguments);
  void ClearPostCrashProgram();

  // The fault entry: reports the fault and ends the process. Returns
  // kExecuteHandler only when the maximum count had been reached (the caller
  // then ends the process).
  int TopLevelFilter(const platform::FaultInfo& fault);
  // The user callback with 0 when there is one (and return), otherwise the
  // post-crash program when one is set, then the end of the process.
  void RunPostCrashAction();
  // Appends one report for `fault` to the report file.
  void WriteReport(const platform::FaultInfo& fault, const char* text, uint64_t address);
  // The report's text for the fault ("Access Violation: ...").
  static void NameException(const platform::FaultInfo& fault, ReportLine& out);

  struct ExportNames {
    uint64_t belowStart = 0;
    char belowName[64] = "Unknown";
    uint64_t aboveStart = 0;
    char aboveName[64] = "Unknown";
  };
  // The nearest exported functions around `address` in the module holding it
  // (modules as the last memory map found them).
  void FindExportNames(uint64_t address, ExportNames& out) const;

  const char* ReportLabel() const { return label_; }
  const char* ReportFileName() const { return fileName_; }
  uint8_t MaximumCount() const { return maximum_; }
  uint8_t ExceptionCount() const { return count_; }
  uint32_t ExceptionCode() const { return code_; }
  bool ImageHlpAvailable() const { return imageHlp_; }

  CrashHandler(const CrashHandler&) = delete;
  CrashHandler& operator=(const CrashHandler&) = delete;

 private:
  CrashHandler();
  static CrashHandler instance_;

  struct Stack {
    uint64_t start;
    uint64_t end;
  };
  struct MapWalk;

  // Recursive for the owning thread, so a fault inside the report finds it
  // taken by itself. False when another thread kept it past the wait.
  bool Lock(uint32_t waitMs);
  void Unlock();
  void ResolveReportPath();
  void WriteMemoryMap(int file);
  void WriteStacks(int file, const platform::FaultInfo& fault, uint64_t address);
  void WriteExportLine(ReportLine& line, uint64_t address, size_t nameWidth, bool cut) const;
  static bool Put(int file, const ReportLine& line);
  static bool Put(int file, const char* text);

  std::atomic<uint64_t> owner_{0};
  int depth_ = 0;
  bool imageHlp_ = false;
  char label_[kMaxLabel + 1] = {};
  char fileName_[kMaxFileName + 1] = {};
  char reportPath_[4096] = {};
  std::atomic<Callback> callback_{nullptr};
  uint8_t maximum_ = 10;
  std::atomic<uint8_t> count_{0};
  uint32_t code_ = 0;
  std::atomic<bool> inPostCrashAction_{false};
  char programPath_[kMaxFileName + 1] = {};
  char programArguments_[kMaxFileName + 1] = {};
  uint64_t modules_[kMaxModules] = {};
  int moduleCount_ = 0;
  Stack stacks_[kMaxStacks] = {};
  int stackCount_ = 0;
};
