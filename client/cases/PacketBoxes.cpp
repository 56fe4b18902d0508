/*
 * Keeps the one installed PacketBoxes that ThePacketBoxes() hands out and SetPacketBoxes()
 * replaces.
 */
#include "client/cases/PacketBoxes.h"

#include "client/state/InstalledSeam.h"

namespace {
InstalledSeam<PacketBoxes> g_installed;
}  // namespace

PacketBoxes& ThePacketBoxes() {
  return g_installed.Get();
}

void SetPacketBoxes(PacketBoxes* boxes) {
  g_installed.Set(boxes);
}
