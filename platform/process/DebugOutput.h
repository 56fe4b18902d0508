#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The debugger-output channel (OutputDebugString). Lines go to standard error
// when MRV_DEBUG_OUTPUT is set, and to every capture that is alive.
void OutputDebugText(std::string_view text);

// Collects what is written to the debugger output while it lives (tests).
class DebugOutputCapture {
 public:
  DebugOutputCapture();
  ~DebugOutputCapture();
  DebugOutputCapture(const DebugOutputCapture&) = delete;
  DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

  std::vector<std::string> Texts() const;
  // Everything written, concatenated.
  std::string All() const;

 private:
  friend void OutputDebugText(std::string_view text);
  void Add(std::string_view text);
  std::vector<std::string> texts_;
};

}  // namespace platform
