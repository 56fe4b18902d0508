/*
 * Keeps the process's one sink behind a mutex that both replacing and calling it take.
 */
#include "core/TimedMessage.h"

#include <mutex>

namespace {

std::mutex& SinkMutex() {
  static std::mutex mutex;
  return mutex;
}
TimedMessageSink& Sink() {
  static TimedMessageSink sink;
  return sink;
}

}  // namespace

void SetTimedMessageSink(TimedMessageSink sink) {
  const std::lock_guard<std::mutex> guard(SinkMutex());
  Sink() = std::move(sink);
}

void ShowTimedMessage(const std::string& text, uint32_t color, uint32_t durationMs) {
  // Held through the sink's call, so a sink must not show or install from within.
  const std::lock_guard<std::mutex> guard(SinkMutex());
  if (Sink()) Sink()(text, color, durationMs);
}
