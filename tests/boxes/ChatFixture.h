#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "boxes/ChatterUI.h"
#include "core/ClientConfig.h"
#include "core/ThreadControl.h"
#include "graphics/SpritePack.h"
#include "net/MVNPacket.h"
#include "net/ServerConnection.h"
#include "platform/video/PngImage.h"
#include "tests/support/GameBoxResets.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TreePaths.h"
#include "tests/support/TempSettingsFolder.h"
#include "tests/ui/WidgetFixture.h"
#include "tools/DemoArt.h"
#include "tools/DemoChatArt.h"
#include "tools/SpritePackWriter.h"
#include "ui/widgets/RootBoxUI.h"
#include "world/Player.h"

namespace testing_support {

// The chat box on the headless display with the demo's chat art and
// palette, the fixed-metrics font, a manual clock, a settings store of its
// own and the account "Ann"; what the client sends goes to a tap.
class ChatBox : public WidgetTree {
 protected:
  struct Sent {
    std::string bytes;  // from the type word on
    uint32_t atMs;
  };

  void SetUp() override {
    WidgetTree::SetUp();
    SpritePackWriter pack;
    tools::AddDemoChatArt(pack);
    ASSERT_TRUE(pack.Write(SpritePack::kFileNames[0]));
    TheSpritePack.Reset();
    SetTextFont(10, 6);
    const auto palette = Palette();
    ASSERT_EQ(display_.Display().DisplayPalette()->SetEntries(0, 256, palette.data()),
              platform::DD_OK);
    TheThreadControl.ResetForTest();
    TheClientConfig.ResetForTest();
    ThePlayer.SetAccountName("Ann");
    TheServerConnection.SetSendTap([this](const MVNPacket& packet) {
      const std::vector<uint8_t>& data = packet.Data();
      std::lock_guard<std::mutex> lock(mutex_);
      sent_.push_back(
          {std::string(data.begin() + MVNPacket::kHeaderSize, data.end()), platform::NowMs()});
    });
  }
  void TearDown() override {
    ResetGameBoxesForTest();
    TheServerConnection.SetSendTap(nullptr);
    TheThreadControl.ResetForTest();
    TheClientConfig.ResetForTest();
    WidgetTree::TearDown();
  }

  // The chat box, built (with its settings) on the first call; its refresh
  // thread waits on the clock before it is handed out.
  ChatterUI& Chat() {
    ChatterUI* chat = ChatterUI::GetInstance();
    EXPECT_TRUE(clock_->WaitForSleepers(1));
    return *chat;
  }
  // A new chat box in place of the one there.
  ChatterUI& Rebuild() {
    ChatterUI::DestroyInstance();
    return Chat();
  }

  std::vector<Sent> SentPackets() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sent_;
  }
  std::vector<std::string> SentBytes() {
    std::vector<std::string> bytes;
    for (const Sent& s : SentPackets()) bytes.push_back(s.bytes);
    return bytes;
  }
  void ClearSent() {
    std::lock_guard<std::mutex> lock(mutex_);
    sent_.clear();
  }

  // A click as the root classes it, after the last one's click time.
  void Click(int x, int y) {
    clock_->Advance(300);
    Root().LeftMouseDown(x, y);
    Root().LeftMouseUp(x, y);
  }
  void Type(const std::string& text) {
    for (char c : text) Root().KeyPress(static_cast<uint8_t>(c), 0);
  }

  static std::array<platform::PaletteEntry, platform::kPaletteSize> Palette() {
    const std::vector<uint8_t> rgb = tools::DemoPaletteRgb(100);
    std::array<platform::PaletteEntry, platform::kPaletteSize> palette;
    for (size_t i = 0; i < palette.size(); ++i)
      palette[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], platform::PC_NOCOLLAPSE};
    return palette;
  }
  // The screen against golden/<name> beside this file.
  static ::testing::AssertionResult ChatMatchesGolden(const char* name) {
    platform::PngImage image;
    image.width = 640;
    image.height = 480;
    image.pixels = Screen();
    image.palette = Palette();
    return MatchesGolden((SourceFolderOf(__FILE__) / "golden" / name).string(), image);
  }

  TempSettingsFolder settings_;

 private:
  std::mutex mutex_;
  std::vector<Sent> sent_;
};

}  // namespace testing_support
