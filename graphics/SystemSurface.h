#pragma once

#include <cstdint>

#include "platform/video/VideoSurface.h"

// The off-screen, system-memory 8-bit surfaces that sprites and pictures live
// in, made by the display.
class SystemSurface {
 public:
  // A width x height surface with `colorKey` as its source colour key; each
  // step goes through CheckDD with the given step name (a failure ends the
  // game). False, and no surface, when either step fails.
  [[nodiscard]] static bool Create(uint32_t width, uint32_t height, uint8_t colorKey,
                                   const char* createStep, const char* keyStep,
                                   platform::SurfacePtr* out);
  // The same without a colour key.
  [[nodiscard]] static bool CreatePlain(uint32_t width, uint32_t height, const char* createStep,
                                        platform::SurfacePtr* out);
  // Copies width x height plain pixels in, row by row at the surface's pitch.
  // The result of the lock (DD_OK when copied).
  [[nodiscard]] static platform::VideoResult CopyIn(platform::VideoSurface& surface,
                                                    const uint8_t* pixels, uint32_t width,
                                                    uint32_t height);
};
