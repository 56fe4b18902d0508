/*
 * Keeps one process-wide display count for the system pointer and tells the backend only when
 * visibility flips.
 */
#include "platform/input/SystemCursor.h"

#include <mutex>

#include "platform/Backend.h"

namespace platform {

namespace {
std::mutex g_mutex;
int g_displayCount = 0;
}  // namespace

int ShowCursor(bool show) {
  std::lock_guard<std::mutex> guard(g_mutex);
  const bool wasShown = g_displayCount >= 0;
  g_displayCount += show ? 1 : -1;
  const bool shown = g_displayCount >= 0;
  // From 0, two hides give -1 and -2, but only the first calls showPointer.
  if (shown != wasShown && !UseHeadlessBackend() && Registered().showPointer) {
    Registered().showPointer(shown);
  }
  return g_displayCount;
}

}  // namespace platform
