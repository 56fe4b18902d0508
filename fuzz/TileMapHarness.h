#pragma once

// One tile map for the whole run, made as start-up makes it over packs of
// the few sprites it needs, whose tile loads all load one tile: the area and
// tile-list readers run on it against whatever files an input writes.
#include <string>

#include "fuzz/FuzzDisplay.h"
#include "fuzz/FuzzSupport.h"
#include "graphics/SpritePack.h"
#include "platform/files/GameFiles.h"
#include "tilemap/CustomWallSet.h"
#include "tilemap/TileGraphics.h"
#include "tilemap/TileSet.h"
#include "tools/DemoWorld.h"
#include "tools/SpritePackWriter.h"

namespace fuzzing {

// Tile loads that find every sprite, as one small tile: what is read is the
// map, not the art.
class OneTileGraphics final : public TileGraphics {
 public:
  void LoadSprite(SpriteHandle& slot, const std::string&) override {
    TileGraphics::LoadSprite(slot, "Black Tile");
  }
};

inline TileSet& UseTileMap() {
  static TileSet* tiles = [] {
    UseFuzzFolders();
    UseInstantClock();  // a load pauses after it
    UseHeadlessDisplay();
    SpritePackWriter pack;
    auto add = [&pack](const std::string& name, uint16_t width, uint16_t height) {
      SpritePackWriter::Sprite header;
      header.width = width;
      header.height = height;
      pack.AddRaw(name, header, std::vector<uint8_t>(size_t{width} * height, 3));
    };
    add("Black Tile", 32, 16);
    for (const char* name : TileSet::kPanelSpriteNames) add(name, 8, 8);
    for (const CustomWallSet::Piece& piece : CustomWallSet::Pieces("Fence", 3, 2))
      add(piece.name, 32, 48);
    if (!platform::CreateGameFolder("Game Files")) fuzzing::Fail("no game folder");
    if (!pack.Write(SpritePack::kFileNames[0])) Fail("no sprite pack");
    for (int f = 1; f < SpritePack::kFileCount; ++f)
      if (!SpritePackWriter().Write(SpritePack::kFileNames[f])) Fail("no empty pack");
    TheSpritePack.Reset();
    auto* t = new TileSet;
    static OneTileGraphics graphics;
    t->SetGraphics(&graphics);
    tools::ConfigureAsStartUp(*t);
    t->Create();
    return t;
  }();
  return *tiles;
}

}  // namespace fuzzing
