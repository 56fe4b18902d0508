/*
 * Keeps one slot for the walking hooks in force and passes every get and set to it.
 */
#include "client/state/WalkingHooks.h"

#include "client/state/InstalledSeam.h"

namespace {
InstalledSeam<WalkingHooks> g_installed;
}  // namespace

WalkingHooks& TheWalkingHooks() {
  return g_installed.Get();
}

void SetWalkingHooks(WalkingHooks* hooks) {
  g_installed.Set(hooks);
}
