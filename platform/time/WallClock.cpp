/*
 * Cuts the system clock's time since its epoch to whole seconds, dropping any fraction.
 */
#include "platform/time/WallClock.h"

#include <chrono>

namespace platform {

uint32_t WallClockSeconds() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace platform
