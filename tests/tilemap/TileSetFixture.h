#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/LanguageText.h"
#include "core/ThreadControl.h"
#include "graphics/SpritePack.h"
#include "platform/files/GameFiles.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/support/ConstantTileRandom.h"
#include "tests/support/TempGameFolder.h"
#include "tests/support/demo/DemoFiles.h"
#include "tests/tilemap/RecordingGraphics.h"
#include "tilemap/CustomWallSet.h"
#include "tilemap/TileCatalogue.h"
#include "tilemap/TileSet.h"
#include "tools/DemoArt.h"
#include "tools/DemoWorld.h"
#include "tools/SpritePackWriter.h"

namespace testing_support {

// A world model that remembers what the tile map told it and stands the
// player where a test puts it.
class FakeTileSetWorld : public TileSetWorld {
 public:
  void Lock(int32_t tag) override { locks.push_back(tag); }
  void Unlock(int32_t tag) override { unlocks.push_back(tag); }
  void SetViewSize(int32_t width, int32_t height) override { viewSizes.push_back({width, height}); }
  int32_t PlayerX() const override { return playerX; }
  int32_t PlayerY() const override { return playerY; }
  void SetPlayerPosition(int32_t x, int32_t y) override {
    playerX = x;
    playerY = y;
  }
  TileSetPlayerBars PlayerBars() const override { return bars; }
  int32_t HighlightCount() const override { return highlights; }
  void ApplyWalkFacing() override { ++facingCopies; }
  void ComputeLight(int32_t apply, int32_t percent) override { lights.push_back({apply, percent}); }
  void DrawObjects(int32_t x, int32_t y, bool walking, platform::VideoSurface* target,
                   bool screen) override {
    objectPasses.push_back({x, y, walking, target, screen});
  }
  void DrawPlayerOverlap(TileSet&) override { ++playerOverlaps; }

  struct ObjectPass {
    int32_t x, y;
    bool walking;
    platform::VideoSurface* target;
    bool screen;
    bool operator==(const ObjectPass&) const = default;
  };
  std::vector<ObjectPass> objectPasses;
  int playerOverlaps = 0;
  int facingCopies = 0;
  std::vector<std::pair<int32_t, int32_t>> lights;
  TileSetPlayerBars bars;
  int32_t highlights = 0;
  int32_t playerX = 0;
  int32_t playerY = 0;
  std::vector<int32_t> locks;
  std::vector<int32_t> unlocks;
  std::vector<std::pair<int32_t, int32_t>> viewSizes;
};

// A game folder with "Language.Txt" ("Text 1" ... "Text 160") and packs of
// small RAW sprites, a headless display, a quit routine that may run once per
// test, and a tile set configured as the start-up does, watched by a fake
// world model and recording graphics.
class TileSetFixture : public testing::Test {
 protected:
  TileSetFixture() {
    std::string texts;
    for (int n = 1; n <= 160; ++n) texts += "Text " + std::to_string(n) + "\r\n";
    TheLanguageText.ReadAll(texts);
    TheThreadControl.ResetForTest();
    TheThreadControl.SetExitMessageBox([](const std::string&, const char*) {});
    tiles_.AttachWorld(&world_);
    tiles_.SetGraphics(&graphics_);
    graphics_.blackTile = &tiles_.Art.BlackTile;
  }
  ~TileSetFixture() override {
    TheSpritePack.Reset();
    TheThreadControl.ResetForTest();
    TheThreadControl.SetExitMessageBox({});
    TheLanguageText.Free();
  }

  // A RAW sprite of one colour, or of the given pixels.
  static void AddRaw(SpritePackWriter& pack, const std::string& name, uint16_t width,
                     uint16_t height, uint8_t color) {
    SpritePackWriter::Sprite header;
    header.width = width;
    header.height = height;
    pack.AddRaw(name, header, std::vector<uint8_t>(size_t(width) * height, color));
  }
  // What Create needs, the fence, the GreenGrass and EarthTile grids and the
  // "tmpl1" masks; `extra` adds to the first pack.
  void WritePacks(const std::function<void(SpritePackWriter&)>& extra = {}) {
    SpritePackWriter pack;
    AddRaw(pack, "Black Tile", 32, 16, 0);
    uint8_t color = 2;
    for (const char* name : TileSet::kPanelSpriteNames) AddRaw(pack, name, 8, 8, color++);
    for (const CustomWallSet::Piece& piece : CustomWallSet::Pieces("Fence", 3, 2))
      AddRaw(pack, piece.name, 32, 48, color++);
    for (const char* grid : {"GreenGrass", "EarthTile"}) {
      const TerrainGrid& g = TileCatalogue::Grids()[TileCatalogue::FindGrid(grid)];
      for (int r = 1; r <= g.rows; ++r)
        for (int c = 1; c <= g.columns; ++c) AddRaw(pack, g.SpriteName(c, r), 32, 16, color++);
    }
    for (int m = 1; m <= 32; ++m) AddRaw(pack, "tmpl1 " + std::to_string(m), 32, 16, 1);
    if (extra) extra(pack);
    EXPECT_TRUE(platform::CreateGameFolder("Game Files"));
    EXPECT_TRUE(pack.Write(SpritePack::kFileNames[0]));
    for (int f = 1; f < SpritePack::kFileCount; ++f)
      EXPECT_TRUE(SpritePackWriter().Write(SpritePack::kFileNames[f]));
    TheSpritePack.Reset();
  }
  // The start-up's configuration.
  void Configure(TileSet& tiles) { tools::ConfigureAsStartUp(tiles); }

  // The demo game folder's sprite packs, the tile set made and every tile
  // id's graphics loaded, drawn with a constant random source.
  void UseDemoArt() {
    ASSERT_TRUE(testing_support::WriteDemoSpritePacks());
    TheSpritePack.Reset();
    Configure(tiles_);
    tiles_.Create();
    // Every id: those without a loader answer false and are passed over.
    for (int32_t id = 0; id < TileSet::kTileIds; ++id) (void)tiles_.LoadTile(id);
    tiles_.SetRandom(&random_);
    graphics_.loads.clear();
  }

  TempGameFolder folder_;
  DisplayFixture display_;
  FakeTileSetWorld world_;
  RecordingGraphics graphics_;
  ConstantTileRandom random_;
  TileSet tiles_;
};

}  // namespace testing_support
