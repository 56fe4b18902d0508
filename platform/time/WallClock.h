#pragma once

#include <cstdint>

namespace platform {

// Seconds since 1970 of the wall clock (time()), cut to 32 bits.
uint32_t WallClockSeconds();

}  // namespace platform
