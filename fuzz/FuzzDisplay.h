/*
 * The first request builds the display inside a static initializer; later requests and every
 * surface reuse it, and a failure ends the run through Fail.
 */
#pragma once

// A headless display made TheDisplay for the whole run, and surfaces on it.
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "graphics/DirectDrawDisplay.h"
#include "platform/video/VideoDevice.h"
#include "platform/video/VideoSurface.h"

namespace fuzzing {

inline DirectDrawDisplay& UseHeadlessDisplay() {
  static DirectDrawDisplay* display = [] {
    setenv("MRV_HEADLESS", "1", 1);
    // Never deleted here, so the returned reference outlives the call.
    auto* d = new DirectDrawDisplay;
    d->SetWindowed(true);
    TheDisplay = d;
    if (d->Create(0) != platform::DD_OK) Fail("the headless display does not start");
    return d;
  }();
  return *display;
}

// Starts the display if nothing has yet, so callers need no set-up of their own.
inline platform::SurfacePtr MakeSurface(uint32_t width, uint32_t height) {
  platform::SurfacePtr surface;
  if (UseHeadlessDisplay().Device()->CreateSurface(platform::OffscreenSurfaceDesc(width, height),
                                                   surface) != platform::DD_OK)
    Fail("the headless display makes no surface");
  return surface;
}

}  // namespace fuzzing
