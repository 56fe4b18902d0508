/*
 * Reports the system family from an atomic override, or Nt without one, and the mouse swap from
 * the environment.
 */
#include "platform/process/SystemInfo.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {
// -1: no override; otherwise an OsFamily value.
std::atomic<int> g_override{-1};
}  // namespace

OsFamily CurrentOsFamily() {
  const int forced = g_override.load();
  return forced < 0 ? OsFamily::Nt : static_cast<OsFamily>(forced);
}

bool MouseButtonsSwapped() {
  const char* v = std::getenv("MRV_SWAP_MOUSE_BUTTONS");
  return v && std::strcmp(v, "1") == 0;
}

ScopedOsFamily::ScopedOsFamily(OsFamily family)
    : previous_(g_override.exchange(static_cast<int>(family))) {}

ScopedOsFamily::~ScopedOsFamily() {
  // Nested scopes must end in reverse order, since each puts back the value it replaced.
  g_override.store(previous_);
}

}  // namespace platform
