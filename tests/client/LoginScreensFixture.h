#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/loop/NetworkReceive.h"
#include "client/screens/CreationScreens.h"
#include "client/screens/LoginScreens.h"
#include "client/screens/ScreenText.h"
#include "client/state/GameLoopState.h"
#include "client/state/MainPictures.h"
#include "core/LanguageText.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/PaletteFader.h"
#include "graphics/text/TextFont.h"
#include "input/Cursor.h"
#include "input/MouseButtons.h"
#include "input/MouseDevice.h"
#include "net/LoginPackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "net/ServerConnection.h"
#include "platform/video/PngImage.h"
#include "platform/window/Window.h"
#include "tests/client/DemoTownFixture.h"
#include "tests/graphics/TextCanvas.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TreePaths.h"
#include "tools/DemoArt.h"
#include "tools/LanguageTextWriter.h"
#include "ui/GameArt.h"
#include "ui/WarningBox.h"

namespace testing_support {

// The login screens on the demo game's art and texts, the headless display
// (windowed) and the instant clock, their fonts of fixed metrics, a main
// window to post to and the login queue to deliver to. The screens start at
// the splash unless a test sets another mode before SetUp.
class LoginScreensFixture : public DemoTownFixture {
 protected:
  LoginScreensFixture() {
    TheLanguageText.ReadAll(language_texts::FileContent());
    platform::ResetWindowsForTest();
    platform::RegisterWindowClass("LoginScreensTest", &platform::DefWindowProc);
    (void)platform::CreateWindow("LoginScreensTest", "", 0, 0, 0, 0);
    TheServerConnection.SetDeliveryMode(ServerConnection::kDeliverToLogin);
    large_.Create();
    menu_.Create();
    LargeTextFont = &large_;
    MenuTextFont = &menu_;
    TheWarningBox.Init(&large_);
    OptionPicture.Load("MRVOption");
    OptionPalette.LoadPalette("MRVOptionP");
    MenuPicture.Load("Menu");
    MenuPalette.LoadPalette("PMenu");
    CursorImages::LoadSprites(CursorSprites);
    const auto start = DemoPalette(70);
    ThePaletteFader.SetBasePalette(start.data());
    ThePaletteFader.SetGamePalette(start.data());
    TheMouseButtons.Reset();
    MouseDevice::SetPosition(600, 20);
    LastKey = 0;
    canCreate = 1;
    PlayNewCharacterFlag = 0;
    TheGameFlow().ScreenMode = kScreenSplash;
  }
  ~LoginScreensFixture() override {
    std::unique_ptr<MVNPacket> p;
    while (TheServerConnection.PopPacket(p)) p.reset();
    LargeTextFont = MenuTextFont = nullptr;
    OptionPicture.Release();
    MenuPicture.Release();
    CreationPictureP.Release();
    CreationPictureM.Release();
    for (Sprite& s : CursorSprites) s.Release();
    TheMouseButtons.Reset();
    LastKey = 0;
    platform::ResetWindowsForTest();
  }

  static std::array<platform::PaletteEntry, platform::kPaletteSize> DemoPalette(int percent) {
    const std::vector<uint8_t> rgb = tools::DemoPaletteRgb(percent);
    std::array<platform::PaletteEntry, platform::kPaletteSize> palette{};
    for (size_t i = 0; i < palette.size(); ++i)
      palette[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], platform::PC_NOCOLLAPSE};
    return palette;
  }

  // Passes until `done` holds after one; the passes run, or -1 when the
  // screens ended or `limit` passes went first.
  int PassUntil(const std::function<bool()>& done, int limit = 4000) {
    for (int n = 1; n <= limit; ++n) {
      if (!screens_.Pass()) return done() ? n : -1;
      if (done()) return n;
    }
    return -1;
  }
  // From the current mode on to the menu's screens, shown whole.
  void ShowMenu() {
    TheGameFlow().ScreenMode = kScreenMenu;
    ASSERT_GT(PassUntil([&] { return screens_.FadeDone() && screens_.Brightness() >= 100; }), 0);
  }
  // The hot-key letter of text n, as typed.
  static uint8_t K(int n) { return ScreenHotKey(n); }
  // A left click at (x, y), a double click with `twice`, for the next read;
  // far enough from the last one not to make a double click with it.
  void Click(int x, int y, bool twice = false) {
    clock_.Advance(MouseButtons::kClickMs + 1);
    MouseDevice::SetPosition(x, y);
    const uint8_t down[MouseButtons::kButtons] = {1, 0, 0, 0};
    const uint8_t up[MouseButtons::kButtons] = {0, 0, 0, 0};
    const uint32_t now = platform::NowMs();
    TheMouseButtons.Recognise(up, x, y, now);
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
      TheMouseButtons.Recognise(down, x, y, now);
      TheMouseButtons.Recognise(up, x, y, now);
    }
  }
  // A server packet through the receive callback into the login queue.
  static void Deliver(MVNPacket packet) {
    packet.Seal();
    const uint8_t* bytes = nullptr;
    int32_t size = 0;
    packet.GetBuffer(&bytes, &size);
    OnNetworkReceive(platform::SocketAddress(), bytes, size);
  }
  static void DeliverList(std::vector<login_packets::CharacterEntry> characters) {
    login_packets::CharacterList list;
    list.characters = std::move(characters);
    Deliver(BuildPacket(list));
  }
  static std::array<platform::PaletteEntry, platform::kPaletteSize> DisplayPalette() {
    std::array<platform::PaletteEntry, platform::kPaletteSize> p{};
    TheDisplay->DisplayPalette()->GetEntries(0, platform::kPaletteSize, p.data());
    return p;
  }
  // The back buffer in the display's palette, as the player sees it.
  static platform::PngImage Frame() {
    platform::PngImage image;
    image.width = 640;
    image.height = 480;
    image.pixels = BackSurface.Get()->CopyPixels();
    image.palette = DisplayPalette();
    return image;
  }
  // The frame at full brightness against golden/`name` beside the tests.
  void ExpectGolden(const char* name) {
    EXPECT_GE(screens_.Brightness(), 100);
    EXPECT_TRUE(MatchesGolden((SourceFolderOf(__FILE__) / "golden" / name).string(), Frame()));
  }
  // The pixels of the box (x, y) to (x + w, y + h) whose colour `is` takes.
  static int PixelsIn(int x, int y, int w, int h,
                      const std::function<bool(const platform::PaletteEntry&)>& is) {
    const std::vector<uint8_t> px = BackSurface.Get()->CopyPixels();
    const auto palette = DisplayPalette();
    int n = 0;
    for (int row = y; row < y + h; ++row)
      for (int col = x; col < x + w; ++col) n += is(palette[px[size_t(row) * 640 + size_t(col)]]);
    return n;
  }
  // A text's white pixels in the box (x, y) to (x + w, y + h).
  static int WhiteIn(int x, int y, int w, int h) {
    return PixelsIn(x, y, w, h, [](const platform::PaletteEntry& e) {
      return e.red == 255 && e.green == 255 && e.blue == 255;
    });
  }
  static bool ClosePosted() {
    platform::WindowMessage m;
    while (platform::PeekMessage(m, true))
      if (m.message == platform::WM_CLOSE) return true;
    return false;
  }
  static std::vector<std::string> Names(const LoginScreens& screens) {
    std::vector<std::string> names;
    for (const LoginScreens::Slot& s : screens.Slots()) names.push_back(s.name);
    return names;
  }

  TextFont large_{Face("Arial", 32)};
  TextFont menu_{Face("Arial", 24)};
  LoginScreens screens_;
};

}  // namespace testing_support
