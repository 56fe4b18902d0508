#pragma once

namespace platform {

// The wall-clock date and time in the user's time zone.
struct LocalTime {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

LocalTime CurrentLocalTime();

// Tests: CurrentLocalTime gives `fixed` for the length of a scope.
class ScopedLocalTime {
 public:
  explicit ScopedLocalTime(const LocalTime& fixed);
  ~ScopedLocalTime();
  ScopedLocalTime(const ScopedLocalTime&) = delete;
  ScopedLocalTime& operator=(const ScopedLocalTime&) = delete;
};

}  // namespace platform
