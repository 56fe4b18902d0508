#pragma once

#include <array>
#include <string>

#include "graphics/Sprite.h"
#include "tilemap/TileCatalogue.h"

// What the tile set makes once, in Create: the loader of every tile id, the
// black tile, the panel sprites and the labels of the status bars.
//
// What holds: before Create, and after a Create that failed, there is no
// loader, no sprite and no label. Afterwards TileLoaders[id] is the
// catalogue's loader whose ranges hold id (null for none), the sprites are
// loaded unless the display refused them (then they stay empty and draw as
// nothing; the panel sprites are never drawn), and BarLabels are copies of
// the user texts kBarLabelTexts.
struct TileArt {
  static constexpr std::array<const char*, 4> kPanelSpriteNames = {"Status", "Corner", "pp 1",
                                                                   "pp 2"};
  static constexpr std::array<int, 3> kBarLabelTexts = {156, 157, 158};

  std::array<const TileLoader*, TileCatalogue::kTileIds> TileLoaders{};
  Sprite BlackTile;
  std::array<Sprite, kPanelSpriteNames.size()> PanelSprites;
  std::array<std::string, kBarLabelTexts.size()> BarLabels;

  // Gives back the loaders and the sprites (a Create that failed).
  void Clear() {
    TileLoaders.fill(nullptr);
    BlackTile.Release();
    for (Sprite& panel : PanelSprites) panel.Release();
  }
};
