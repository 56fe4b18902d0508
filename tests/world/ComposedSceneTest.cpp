#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "graphics/DirectDrawDisplay.h"
#include "graphics/text/TextFont.h"
#include "platform/text/FontLibrary.h"
#include "platform/video/PngImage.h"
#include "platform/video/VideoPalette.h"
#include "tests/graphics/TextCanvas.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TreePaths.h"
#include "tests/support/demo/DemoFiles.h"
#include "tests/world/ObjectListFixture.h"
#include "tools/DemoArt.h"
#include "tools/DemoPicture.h"
#include "world/GameViewState.h"
#include "world/TileSetWorldModel.h"

namespace {

// One frame of the world from the demo folder: a wooden floor, then the
// objects of the view drawn in one pass, with their texts.
class ComposedSceneTest : public testing_support::ObjectListFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::WriteDemoSpritePacks());
    TheSpritePack.Reset();
    const std::vector<uint8_t> rgb = tools::DemoPaletteRgb(100);
    for (size_t i = 0; i < palette_.size(); ++i)
      palette_[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 0};
    // The texts take the nearest colours of the palette on screen.
    display_.Display().DisplayPalette()->SetEntries(0, palette_.size(), palette_.data());
    font_.Create();
    list_.worldTextFont = &font_;
    list_.LoadObjectSprites();
  }
  ~ComposedSceneTest() override { floor_.Release(); }

  // The floor as the tile map's view copy would leave it: one tile of the
  // demo's wooden floor on every cell of the 32 x 16 grid.
  void DrawFloor(platform::VideoSurface* back) {
    sprites_.Load(floor_, "Floor: Wooden 1", 0);
    const platform::Rect screen{0, 0, 640, 480};
    DrawOptions options;
    options.clip = &screen;
    options.target = back;
    for (int32_t y = 0; y < 480; y += 16)
      for (int32_t x = 0; x < 640; x += 32) floor_.Draw(x, y, &options);
  }
  platform::PngImage Picture(const platform::VideoSurface& surface) const {
    platform::PngImage image;
    image.width = surface.Width();
    image.height = surface.Height();
    image.pixels = surface.CopyPixels();
    for (size_t i = 0; i < palette_.size(); ++i) image.palette[i] = palette_[i];
    return image;
  }

  platform::ScopedFontLibrary fonts_{platform::FontLibrary::Glyphs::FixedMetrics};
  TextFont font_{testing_support::Face("Vellanque", 22)};
  std::array<platform::PaletteEntry, platform::kPaletteSize> palette_{};
  SpriteHandle floor_;
};

TEST_F(ComposedSceneTest, AViewOfTheDemoWorldDrawsAsBefore) {
  list_.Own.playerObject.type = 10005;
  list_.SelectPlayerDrawing(0);
  ASSERT_GE(list_.Own.playerDrawing, 0);

  // A wall torch pair, a chest and a well.
  Add(1, 214, -2, -7);
  Add(2, 215, -2, -7);
  Add(3, 10, 8, -8);
  Add(4, 9, -7, -4);
  // A dressed character with its name shown and a creature speaking.
  Add(5, 10011, -4, -3);
  list_.SetObjectEquipment(5, {0, 213, 183, 11, 187, 1, 0, 0});
  list_.SetObjectName(5, "Aldric");
  Add(6, 20001, 4, -3);
  list_.SetObjectText(6, "Well met, stranger", 0x00FFFF, 0);
  // A door and a creature on the player's row: the player comes between.
  Add(7, 131, -3, 0);
  Add(8, 20005, 3, 0);
  // A creature behind a wall piece.
  tiles_.overlapResult = 1;
  tiles_.wallColour = tools::DemoRamp(4, 14);
  Add(9, 20003, 7, 1);
  tiles_.overlapResult = 0;
  tiles_.wallColour = 0;
  // An effect on its owner, the hovered creature and a pressed one.
  Add(10, 20004, -5, 4);
  Add(11, 30001, -5, 4, 0, 10);
  Add(12, 20006, 0, 5);
  Find(12)->health = 60;
  Add(13, 20007, 5, 5);
  HoverObjectId = 12;
  PressedObjectId = 13;
  clock_->Advance(301);

  const platform::SurfacePtr back = BackSurface.Use();
  ASSERT_TRUE(back);
  DrawFloor(back.get());
  TileSetWorldModel(ThePlayer, list_).DrawObjects(0, 0, false, back.get(), true);
  EXPECT_TRUE(testing_support::MatchesGolden(
      (testing_support::SourceFolderOf(__FILE__) / "golden" / "composed_scene.png").string(),
      Picture(*back)));
}

}  // namespace
