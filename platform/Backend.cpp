/*
 * Keeps one process-wide table of real backends, replaced whole at each registration, and decides
 * from the environment whether to run headless.
 */
#include "platform/Backend.h"

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

RealBackends& Slots() {
  static RealBackends backends;
  return backends;
}

}  // namespace

void RegisterRealBackends(const RealBackends& backends) {
  Slots() = backends;
}

const RealBackends& Registered() {
  return Slots();
}

bool UseHeadlessBackend() {
  // An empty value counts as unset; anything but "0" means headless.
  if (const char* v = std::getenv("MRV_HEADLESS"); v && *v) return std::strcmp(v, "0") != 0;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return !(display && *display) && !(wayland && *wayland);
}

}  // namespace platform
