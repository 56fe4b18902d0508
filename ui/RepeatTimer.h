#pragma once

#include <cstdint>

#include "platform/time/Clock.h"

// The repeat of a held mouse button, on the clock in force: the first drag
// event fires whatever the clock says, then the first one later than an
// interval after the last firing.
class RepeatTimer {
 public:
  bool Fire(uint16_t interval) {
    const uint32_t now = platform::NowMs();
    // Later than the next time, across the 32-bit wrap.
    if (fired_ && static_cast<int32_t>(now - next_) <= 0) return false;
    fired_ = true;
    next_ = now + interval;
    return true;
  }

 private:
  bool fired_ = false;
  uint32_t next_ = 0;
};
