#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "core/LanguageText.h"
#include "core/StatusIcons.h"
#include "core/ThreadControl.h"
#include "graphics/HelpScreen.h"
#include "graphics/SpritePack.h"
#include "input/Cursor.h"
#include "platform/files/GameFiles.h"
#include "tests/client/GameLoopFixture.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/support/ConstantTileRandom.h"
#include "tests/support/InstantClock.h"
#include "tests/support/TempGameFolder.h"
#include "tests/support/demo/DemoFiles.h"
#include "tilemap/TileSet.h"
#include "tools/DemoArt.h"
#include "tools/DemoWorld.h"
#include "world/Player.h"
#include "world/TileSetWorldModel.h"
#include "world/VisualObjectList.h"

namespace testing_support {

// The game loop's state with the player at the first start of the demo
// town: the demo sprite packs and worlds in a game folder of their own, the
// headless display (windowed), the texts "Text 1" to "Text 160", no cursor
// images, and `town_`, a tile map as the start-up sets it up, teleported
// there with the world model attached and the world ready. The object
// list's sprites and drawings of the packs are let go of before the packs
// are made and again before they go.
class DemoTownFixture : public GameLoopFixture {
 protected:
  static constexpr tools::DemoStart kStart = tools::kDemoStarts[0];

  DemoTownFixture() {
    ReleaseWorldSprites();
    CopyDemoGameFiles();
    TheSpritePack.Reset();
    std::string texts;
    for (int n = 1; n <= 160; ++n) texts += "Text " + std::to_string(n) + "\r\n";
    TheLanguageText.ReadAll(texts);
    Cursor::GetInstance().FreeImages();
    town_.AttachWorld(&model_);
    StartUp(town_);
    {
      const WorldLockGuard world(TheVisualObjectList.worldLock, 0);
      ThePlayer.x = kStart.x;
      ThePlayer.y = kStart.y;
    }
    town_.Teleport(kStart.x, kStart.y, 0, 0);
    town_.SwapViewSurfaces();
    WorldReadyFlag = 1;
  }
  ~DemoTownFixture() override {
    TheThreadControl.ResetForTest();
    ReleaseWorldSprites();
    if (TheHelpScreen.IsShown()) TheHelpScreen.Close();
    Cursor::GetInstance().FreeImages();
    TheSpritePack.Reset();
    TheLanguageText.Free();
  }

  // The demo sprite packs and worlds in the test's game folder.
  void CopyDemoGameFiles() {
    platform::SetGameFolder(folder_.Path());
    EXPECT_TRUE(WriteDemoSpritePacks());
    EXPECT_TRUE(WriteDemoWorlds());
  }

  // The world list as at start, and the sprites it loaded from the packs.
  static void ReleaseWorldSprites() {
    ResetWorldListForTest();
    VisualObjectList& list = TheVisualObjectList;
    const WorldLockGuard world(list.worldLock, 0);
    for (SpriteHandle& sprite : list.objectSprites) sprite.Release();
    list.Own.playerImage.Release();
  }

  // A tile map made as the start-up makes it, on the constant random source.
  void StartUp(TileSet& tiles) {
    tools::ConfigureAsStartUp(tiles);
    tiles.Create();
    tiles.SetRandom(&random_);
  }

  TempGameFolder folder_;
  DisplayFixture display_;
  InstantClock clock_{20000};
  ConstantTileRandom random_;
  TileSetWorldModel model_;
  TileSet town_;
};

}  // namespace testing_support
