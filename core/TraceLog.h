#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

// The program-wide trace stream ("* OUT = ", "* PAK = ", "* ERR = " ...). It
// discards what it receives; a test may attach a sink to read it.
class TraceLog {
 public:
  using Sink = std::function<void(std::string_view)>;

  TraceLog& operator<<(std::string_view text);
  TraceLog& operator<<(const char* text) { return *this << std::string_view(text ? text : ""); }
  TraceLog& operator<<(const std::string& text) { return *this << std::string_view(text); }
  // Every integer is written as a signed 64-bit number.
  template <class Int, std::enable_if_t<std::is_integral_v<Int>, int> = 0>
  TraceLog& operator<<(Int value) {
    return Number(static_cast<int64_t>(value));
  }
  TraceLog& operator<<(TraceLog& (*manipulator)(TraceLog&)) { return manipulator(*this); }

  static TraceLog& Begin(TraceLog& log) { return log; }
  static TraceLog& End(TraceLog& log) { return log; }

  // Installs (or, with an empty sink, removes) the one observer of the stream.
  void SetSink(Sink sink);

 private:
  TraceLog& Number(int64_t value);
  void Emit(std::string_view text);
};

extern TraceLog TheTraceLog;

// Attaches a sink for the length of a scope and keeps everything it receives.
class TraceCapture {
 public:
  TraceCapture();
  ~TraceCapture();
  TraceCapture(const TraceCapture&) = delete;
  TraceCapture& operator=(const TraceCapture&) = delete;
  std::string Text() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Runs one stage of a staged operation; a failure writes the stage's line
// (when there is one) to the trace and is thrown on, so that the enclosing
// stages add theirs.
template <class Stage>
void TraceFailure(const char* line, Stage&& stage) {
  try {
    stage();
  } catch (...) {
    if (line) TheTraceLog << line;
    throw;
  }
}
