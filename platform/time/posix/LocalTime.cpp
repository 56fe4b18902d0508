/*
 * Gives the fixed time while a test scope has set one, and otherwise splits the system time into
 * local calendar fields. The fixed value is global, so a scope affects every thread, and one mutex
 * guards it.
 */
#include "platform/time/LocalTime.h"

#include <time.h>

#include <mutex>
#include <optional>

namespace platform {

namespace {
std::mutex g_mutex;
std::optional<LocalTime> g_fixed;
}  // namespace

LocalTime CurrentLocalTime() {
  {
    std::lock_guard<std::mutex> guard(g_mutex);
    if (g_fixed) return *g_fixed;
  }
  const time_t now = time(nullptr);
  struct tm parts {};
  localtime_r(&now, &parts);
  LocalTime out;
  // struct tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  out.year = parts.tm_year + 1900;
  out.month = parts.tm_mon + 1;
  out.day = parts.tm_mday;
  out.hour = parts.tm_hour;
  out.minute = parts.tm_min;
  out.second = parts.tm_sec;
  return out;
}

ScopedLocalTime::ScopedLocalTime(const LocalTime& fixed) {
  std::lock_guard<std::mutex> guard(g_mutex);
  g_fixed = fixed;
}

ScopedLocalTime::~ScopedLocalTime() {
  std::lock_guard<std::mutex> guard(g_mutex);
  g_fixed.reset();
}

}  // namespace platform
