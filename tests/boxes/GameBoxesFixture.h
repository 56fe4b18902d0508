#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/LanguageText.h"
#include "graphics/SpritePack.h"
#include "input/MouseButtons.h"
#include "input/MouseDevice.h"
#include "net/MVNPacket.h"
#include "net/ServerConnection.h"
#include "platform/video/VideoPalette.h"
#include "tests/support/CloseAllBoxes.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/HexBytes.h"
#include "tests/support/TreePaths.h"
#include "tests/support/WorldResets.h"
#include "tests/ui/BoxManagerFixture.h"
#include "tools/DemoArt.h"
#include "tools/DemoObjectArt.h"
#include "tools/LanguageTextWriter.h"
#include "tools/SpritePackWriter.h"
#include "ui/BoxManager.h"

namespace testing_support {

using Bytes = std::vector<uint8_t>;

// A packet holding the payload bytes.
inline MVNPacket PacketOf(const Bytes& payload) {
  MVNPacket packet;
  for (uint8_t b : payload) packet.AddByte(b);
  return packet;
}

// The game boxes' tests: the box manager's set-up with the demo art of the
// boxes and of the start kit's items, a 14-pixel framework font, the demo
// texts, and every packet the client sends taken off the connection as its
// payload bytes. The player, the view's state, the world list and the
// mouse's buttons are as at start before and after.
class GameBoxesTest : public BoxManagerTest {
 protected:
  GameBoxesTest() {
    ResetShared();
    SpritePackWriter pack;
    tools::AddDemoBoxArt(pack);
    tools::AddDemoTradeArt(pack);
    tools::AddDemoSkillArt(pack);
    tools::AddDemoSpellbookArt(pack);
    tools::AddDemoStatArt(pack);
    tools::AddDemoBackpackArt(pack);
    tools::AddDemoOptionsArt(pack);
    for (int32_t type : {tools::kDemoRopeType, tools::kDemoPotionType, tools::kDemoHelmetType,
                         tools::kDemoRingType})
      tools::AddDemoObjectSprite(pack, type);
    EXPECT_TRUE(pack.Write(SpritePack::kFileNames[0]));
    TheSpritePack.Reset();
    boxFont_.Create();
    BoxManager::SetFont(&boxFont_);
    TheLanguageText.ReadAll(language_texts::FileContent());
    TheServerConnection.SetSendTap([this](const MVNPacket& packet) {
      const std::lock_guard<std::mutex> guard(sentMutex_);
      sent_.emplace_back(packet.Data().begin() + MVNPacket::kHeaderSize, packet.Data().end());
    });
  }
  ~GameBoxesTest() override {
    TheServerConnection.SetSendTap(nullptr);
    testing_support::CloseAllBoxes();
    ResetShared();
    BoxManager::SetFont(&font_);
    TheLanguageText.Free();
  }
  static void ResetShared() {
    ResetPlayerForTest();
    ResetViewStateForTest();
    ResetWorldListForTest();
    TheMouseButtons.Reset();
  }

  // One round of the mouse thread at the time now, the left button down or up.
  static void Round(bool down, int32_t x, int32_t y) {
    const uint8_t bytes[MouseButtons::kButtons] = {uint8_t(down ? 0x80 : 0), 0, 0, 0};
    TheMouseButtons.Recognise(bytes, x, y, platform::NowMs());
  }
  // A left click at (x, y) released `afterMs` from now, then the game-view
  // mouse's reading of the buttons: the left button's state (Taken when an
  // aiming click took it).
  MouseButtonState ClickAt(int32_t x, int32_t y, uint32_t afterMs = 300) {
    MouseDevice::SetPosition(x, y);
    instant_.Advance(afterMs - 20);
    Round(true, x, y);
    instant_.Advance(20);
    Round(false, x, y);
    int32_t mx = 0, my = 0;
    MouseButtonState states[MouseButtons::kButtons];
    MouseDevice::GetButtonStates(mx, my, states);
    return states[0];
  }

  // The demo palette on the display, as the game shows it.
  std::array<platform::PaletteEntry, platform::kPaletteSize> DemoPalette() {
    const std::vector<uint8_t> rgb = tools::DemoPaletteRgb(100);
    std::array<platform::PaletteEntry, platform::kPaletteSize> entries{};
    for (uint32_t i = 0; i < platform::kPaletteSize; ++i)
      entries[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 0};
    display_.Display().DisplayPalette()->SetEntries(0, platform::kPaletteSize, entries.data());
    return entries;
  }
  // The open boxes drawn in the demo palette, against golden/<golden> beside
  // this file.
  ::testing::AssertionResult DrawnAs(const char* golden) {
    const auto palette = DemoPalette();
    ClearBack();
    BoxManager::DrawAll();
    return MatchesGolden((SourceFolderOf(__FILE__) / "golden" / golden).string(),
                         BackImage(palette));
  }

  // The payloads sent since the last call.
  std::vector<Bytes> TakeSent() {
    const std::lock_guard<std::mutex> guard(sentMutex_);
    std::vector<Bytes> out;
    out.swap(sent_);
    return out;
  }

  TextFont boxFont_{[] {
    platform::FontDescription d;
    d.faceName = "Arial";
    d.height = 14;
    return d;
  }()};

 private:
  std::mutex sentMutex_;
  std::vector<Bytes> sent_;
};

}  // namespace testing_support
