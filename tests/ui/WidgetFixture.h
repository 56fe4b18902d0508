#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "graphics/SpritePack.h"
#include "graphics/text/FontManager.h"
#include "input/Cursor.h"
#include "input/MouseDevice.h"
#include "platform/files/GameFiles.h"
#include "platform/text/FontLibrary.h"
#include "platform/time/Clock.h"
#include "platform/video/PngImage.h"
#include "platform/video/VideoPalette.h"
#include "tests/graphics/DisplayFixture.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TreePaths.h"
#include "tests/support/TempGameFolder.h"
#include "tools/DemoArt.h"
#include "tools/SpritePackWriter.h"
#include "ui/widgets/BoxUI.h"
#include "ui/widgets/ControlUI.h"
#include "ui/widgets/RootBoxUI.h"

namespace testing_support {

// What a recording widget was called with, and the click state it saw.
struct WidgetCall {
  std::string what;
  int x, y;
  int32_t clickState;
  bool operator==(const WidgetCall&) const = default;
};

// Records the calls of a widget; `answer` is what its mouse operations return.
template <class Base>
class Recording : public Base {
 public:
  explicit Recording(platform::Rect frame = {}, bool* destroyed = nullptr) : destroyed_(destroyed) {
    Base::SetFrame(frame.left, frame.top, frame.right, frame.bottom);
  }
  ~Recording() override {
    RootBoxUI::GetInstance()->RemoveChild(this);
    if (destroyed_) *destroyed_ = true;
  }
  bool LeftMouseDown(int x, int y) override {
    Note("LeftMouseDown", x, y);
    return Base::LeftMouseDown(x, y) || answer;
  }
  bool LeftMouseUp(int x, int y) override {
    Note("LeftMouseUp", x, y);
    return Base::LeftMouseUp(x, y) || answer;
  }
  bool RightMouseDown(int x, int y) override {
    Note("RightMouseDown", x, y);
    return Base::RightMouseDown(x, y) || answer;
  }
  bool RightMouseUp(int x, int y) override {
    Note("RightMouseUp", x, y);
    return Base::RightMouseUp(x, y) || answer;
  }
  bool WheelUp(int x, int y) override {
    Note("WheelUp", x, y);
    return Base::WheelUp(x, y) || answer;
  }
  bool WheelDown(int x, int y) override {
    Note("WheelDown", x, y);
    return Base::WheelDown(x, y) || answer;
  }
  bool KeyPress(int key, int flag) override {
    calls.push_back({"KeyPress", key, flag, GameUI::ClickState});
    if (onCall) onCall();
    return keepBaseKeys ? Base::KeyPress(key, flag) : answer;
  }
  void SaveState() override {
    calls.push_back({"SaveState", 0, 0, 0});
    if (onCall) onCall();
    Base::SaveState();
  }
  void DrawMinimized() override {
    calls.push_back({"DrawMinimized", 0, 0, 0});
    Base::DrawMinimized();
  }

  std::vector<WidgetCall> calls;
  bool answer = false;
  // Box keys go through the box's own handling (Escape, children).
  bool keepBaseKeys = false;
  // Run inside every call, under whatever lock the caller holds.
  std::function<void()> onCall;

 private:
  void Note(const char* what, int x, int y) {
    calls.push_back({what, x, y, GameUI::ClickState});
    if (onCall) onCall();
  }
  bool* destroyed_;
};

// An action that counts what it is told.
class CountingAction : public EventVisitor {
 public:
  void Execute() override { ++executes; }
  void OnDoubleClick() override { ++doubleClicks; }
  int executes = 0;
  int doubleClicks = 0;
};

// A box (an abstract BoxUI made whole) and a control.
class PlainBox : public BoxUI {};
class PlainControl : public ControlUI {};
using TestBox = Recording<PlainBox>;
using TestControl = Recording<PlainControl>;

// A w x h picture of `fill` in a frame of `edge`, `border` pixels wide.
inline std::vector<uint8_t> FramedPixels(int w, int h, uint8_t fill, uint8_t edge, int border) {
  std::vector<uint8_t> px(size_t(w) * size_t(h), fill);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x < border || y < border || x >= w - border || y >= h - border) px[y * w + x] = edge;
  return px;
}

// The item pictures, "Item WxH", each of its own colours (fill 100 + 2i,
// frame 101 + 2i for the i-th): blocks of 1 to 4 cells on a 30-pixel pitch.
struct ItemPicture {
  int width, height;
};
inline constexpr ItemPicture kItemPictures[] = {{20, 20}, {27, 27},  {30, 27}, {59, 59},
                                                {90, 27}, {150, 27}, {27, 40}, {27, 70}};
inline std::string ItemPictureName(int width, int height) {
  return "Item " + std::to_string(width) + "x" + std::to_string(height);
}

// The sprites of the widget tests: "Box", 200 x 150 of colour 20 framed in
// 21; "Front", 200 x 150 of colour 22; "Knob", 4 x 3 of colours 30 to 41;
// "Button", 60 x 20 of colour 24 framed in 25; "Light", a row highlight
// 220 x 13 of colour 20 framed in 21; the item pictures and the demo art's
// "LightBox".
inline void WriteWidgetSprites() {
  SpritePackWriter pack;
  auto add = [&](const std::string& name, int w, int h, std::vector<uint8_t> pixels) {
    SpritePackWriter::Sprite header;
    header.width = uint16_t(w);
    header.height = uint16_t(h);
    pack.AddRaw(name, header, pixels);
  };
  add("Box", 200, 150, FramedPixels(200, 150, 20, 21, 2));
  add("Front", 200, 150, std::vector<uint8_t>(200 * 150, 22));
  add("Knob", 4, 3, {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41});
  add("Button", 60, 20, FramedPixels(60, 20, 24, 25, 1));
  add("Light", 220, 13, FramedPixels(220, 13, 20, 21, 1));
  uint8_t colour = 100;
  for (const ItemPicture& p : kItemPictures) {
    add(ItemPictureName(p.width, p.height), p.width, p.height,
        FramedPixels(p.width, p.height, colour, uint8_t(colour + 1), 1));
    colour = uint8_t(colour + 2);
  }
  tools::AddDemoLightBox(pack);
  EXPECT_TRUE(platform::CreateGameFolder("Game Files"));
  ASSERT_TRUE(pack.Write(SpritePack::kFileNames[0]));
  for (int f = 1; f < 7; ++f) ASSERT_TRUE(SpritePackWriter().Write(SpritePack::kFileNames[f]));
}

// The widget tree on the headless display, with the test sprites, the
// fixed-metrics font and a manual clock; the shared state as at start.
class WidgetTree : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(display_.Result(), platform::DD_OK);
    WriteWidgetSprites();
    TheSpritePack.Reset();
    FontManager::GetInstance().Init();
    ResetShared();
    RootBoxUI::GetInstance()->RegisterWithClient();
  }
  void TearDown() override {
    ResetShared();
    FontManager::GetInstance().Clear();
    TheSpritePack.Reset();
  }
  static void ResetShared() {
    GameUI::ModalBox = nullptr;
    GameUI::ClickState = 0;
    GameUI::LastClickTime = 0xFFFFFFFFu;
    GameUI::LastClickTimeSet = false;
    GameUI::EndDragState();
    Cursor::GetInstance().SetSprite(nullptr, 0, 0);
  }
  static RootBoxUI& Root() { return *RootBoxUI::GetInstance(); }
  // The font of every text object: cells `width` wide and `height` high.
  static void SetTextFont(int height, int width) {
    platform::FontDescription d;
    d.faceName = "Arial";
    d.height = height;
    d.width = width;
    FontManager::GetInstance().GetSlot(FontManager::kTextSlot)->Create(d, 1.0);
  }
  static std::vector<uint8_t> Screen() { return BackSurface.Get()->CopyPixels(); }
  static uint8_t At(int x, int y) { return Screen()[size_t(y) * 640 + size_t(x)]; }

  // The palette of the golden pictures, which shows the test sprites'
  // colours apart; the text is white.
  static std::array<platform::PaletteEntry, platform::kPaletteSize> GoldenPalette() {
    std::array<platform::PaletteEntry, platform::kPaletteSize> palette;
    for (size_t i = 0; i < palette.size(); ++i)
      palette[i] = {uint8_t(i * 5), uint8_t(255 - i), uint8_t((i * 47) % 256),
                    platform::PC_NOCOLLAPSE};
    palette[0] = {0, 0, 0, platform::PC_NOCOLLAPSE};
    palette[20] = {40, 50, 110, platform::PC_NOCOLLAPSE};    // the box
    palette[21] = {200, 170, 60, platform::PC_NOCOLLAPSE};   // its frame
    palette[24] = {120, 120, 120, platform::PC_NOCOLLAPSE};  // the button
    palette[25] = {230, 230, 230, platform::PC_NOCOLLAPSE};
    palette[255] = {255, 255, 255, platform::PC_NOCOLLAPSE};
    return palette;
  }
  // The screen against golden/<name> beside this file.
  static ::testing::AssertionResult ScreenMatchesGolden(const char* name) {
    platform::PngImage image;
    image.width = 640;
    image.height = 480;
    image.pixels = Screen();
    image.palette = GoldenPalette();
    return MatchesGolden((SourceFolderOf(__FILE__) / "golden" / name).string(), image);
  }
  void UseGoldenPalette() {
    const auto palette = GoldenPalette();
    ASSERT_EQ(display_.Display().DisplayPalette()->SetEntries(0, 256, palette.data()),
              platform::DD_OK);
  }

  TempGameFolder folder_;
  DisplayFixture display_;
  platform::ScopedFontLibrary fonts_{platform::FontLibrary::Glyphs::FixedMetrics};
  platform::ScopedManualClock clock_{1000};
};

}  // namespace testing_support
