/*
 * Ties the help screen and the tile map to the world; the hook keeps a reference to the list,
 * which must therefore outlive it.
 */
#include "world/WorldHooks.h"

#include "tilemap/TileSet.h"
#include "world/TileSetWorldModel.h"
#include "world/VisualObjectList.h"

HelpScreen::WorldHook HelpScreenWorldHook(VisualObjectList& list) {
  return [&list](bool closing) {
    const WorldLockGuard guard(list.worldLock, 0);
    list.RebuildGrids();
    if (closing) list.ComputeLight(0, 100);
  };
}

void AttachWorldHooks() {
  TheHelpScreen.SetWorldHook(HelpScreenWorldHook(TheVisualObjectList));
  TheTileSet.AttachWorld(&TheTileSetWorldModel);
}
