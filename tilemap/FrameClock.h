#pragma once

#include <cstdint>

#include "platform/time/Clock.h"

// The frame rate the debug texts show.
//
// What holds: LastFrameTime is the clock time of the last frame presented;
// Rate is 1000 / the milliseconds from the frame before it, kept when two
// frames fall in one millisecond.
struct FrameClock {
  uint32_t LastFrameTime = 0;
  float Rate = 0;

  void Count() {
    const uint32_t now = platform::NowMs();
    if (now != LastFrameTime) Rate = 1000.0f / static_cast<float>(now - LastFrameTime);
    LastFrameTime = platform::NowMs();
  }
};
