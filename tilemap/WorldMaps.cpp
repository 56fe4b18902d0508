/*
 * Keeps world file names in call order up to a set capacity; a negative count leaves no room, so
 * AddFile refuses.
 */
#include "tilemap/WorldMaps.h"

void WorldMaps::SetFileCount(int8_t count) {
  WorldFileCapacity = count > 0 ? count : 0;
  WorldFiles.assign(static_cast<size_t>(WorldFileCapacity), std::string());
  WorldFileCount = 0;
}

bool WorldMaps::AddFile(std::string_view name) {
  if (WorldFileCount >= WorldFileCapacity) return false;
  WorldFiles[static_cast<size_t>(WorldFileCount)] = std::string(name);
  ++WorldFileCount;
  return true;
}
