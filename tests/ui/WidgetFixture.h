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
#include "tests/support/SourcePath.h"
#include "tests/support/TempGameFolder.h"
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

// The sprites of the widget tests: "Box", 200 x 150 of colour 20 framed in
// 21; "Front", 200 x 150 of colour 22; "Knob", 4 x 3 of colours 30 to 41;
// "Button", 60 x 20 of colour 24 framed in 25; "Light", a row highlight
// 220 x 13 of colour 20 framed in 21.
inline void WriteWidgetSprites() {
  SpritePackWriter pack;
  SpritePackWriter::Sprite box;
  box.width = 200;
  box.height = 150;
  std::vector<uint8_t> framed(200 * 150, 20);
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x)
      if (x < 2 || y < 2 || x >= 198 || y >= 148) framed[y * 200 + x] = 21;
  pack.AddRaw("Box", box, framed);
  pack.AddRaw("Front", box, std::vector<uint8_t>(200 * 150, 22));
  SpritePackWriter::Sprite knob;
  knob.width = 4;
  knob.height = 3;
  pack.AddRaw("Knob", knob, {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41});
  SpritePackWriter::Sprite button;
  button.width = 60;
  button.height = 20;
  std::vector<uint8_t> face(60 * 20, 24);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x)
      if (x == 0 || y == 0 || x == 59 || y == 19) face[y * 60 + x] = 25;
  pack.AddRaw("Button", button, face);
  SpritePackWriter::Sprite light;
  light.width = 220;
  light.height = 13;
  std::vector<uint8_t> band(220 * 13, 20);
  for (int x = 0; x < 220; ++x) band[x] = band[12 * 220 + x] = 21;
  for (int y = 0; y < 13; ++y) band[y * 220] = band[y * 220 + 219] = 21;
  pack.AddRaw("Light", light, band);
  platform::CreateGameFolder("Game Files");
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
