/*
 * Text and integers both end in Emit, which passes them to the one installed sink. An atomic flag
 * mirrors whether there is one, so writes without a sink skip the lock and the number formatting.
 * A capture's sink appends to state the two share.
 */
#include "core/TraceLog.h"

#include <atomic>
#include <memory>
#include <mutex>

TraceLog TheTraceLog;

namespace {
std::mutex g_sinkMutex;
std::shared_ptr<TraceLog::Sink> g_sink;  // null: the stream discards
std::atomic<bool> g_hasSink{false};
}  // namespace

TraceLog& TraceLog::operator<<(std::string_view text) {
  Emit(text);
  return *this;
}

TraceLog& TraceLog::Number(int64_t value) {
  if (g_hasSink.load(std::memory_order_relaxed)) Emit(std::to_string(value));
  return *this;
}

void TraceLog::Emit(std::string_view text) {
  if (!g_hasSink.load(std::memory_order_relaxed)) return;
  // This copy keeps the sink alive while it runs unlocked, even if SetSink replaces it meanwhile.
  std::shared_ptr<Sink> sink;
  {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    sink = g_sink;
  }
  if (sink) (*sink)(text);
}

void TraceLog::SetSink(Sink sink) {
  std::lock_guard<std::mutex> lock(g_sinkMutex);
  g_sink = sink ? std::make_shared<Sink>(std::move(sink)) : nullptr;
  g_hasSink = g_sink != nullptr;
}

struct TraceCapture::State {
  std::mutex mutex;
  std::string text;
};

TraceCapture::TraceCapture() : state_(std::make_shared<State>()) {
  std::shared_ptr<State> state = state_;
  TheTraceLog.SetSink([state](std::string_view text) {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->text += text;
  });
}

TraceCapture::~TraceCapture() {
  // Leaves no sink at all: one installed before the capture is not restored.
  TheTraceLog.SetSink({});
}

std::string TraceCapture::Text() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->text;
}
