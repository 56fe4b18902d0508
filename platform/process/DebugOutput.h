#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The debugger-output channel (OutputDebugString). Every line goes to this
// run's debug log once OpenDebugLog has opened it, to standard error when the
// run is headless or MRV_DEBUG=1 is set, and to every capture that is alive.
void OutputDebugText(std::string_view text);

// Opens this run's debug log, "debug.log" in the state folder, keeping the
// previous run's as "debug.log.1", so that a player who meets a fault has the
// lines to send. Only the game program opens it; lines written before are
// not in it. From then on lines are copied to standard error only when the
// backends are headless or MRV_DEBUG=1 is set. False, with no file, when the
// folder or the file can't be made or another run holds the log (it stays
// that run's).
[[nodiscard]] bool OpenDebugLog();
// Closes the log; afterwards lines go to standard error only with
// MRV_DEBUG=1.
void CloseDebugLog();
// Where the debug log is (or would be): the state folder's "debug.log".
std::string DebugLogPath();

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
