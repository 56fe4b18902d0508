#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/LanguageText.h"
#include "graphics/SpritePack.h"
#include "net/MVNPacket.h"
#include "net/ServerConnection.h"
#include "tests/support/HexBytes.h"
#include "tests/ui/BoxManagerFixture.h"
#include "tools/DemoArt.h"
#include "tools/LanguageTextWriter.h"
#include "tools/SpritePackWriter.h"
#include "ui/BoxManager.h"

namespace testing_support {

using Bytes = std::vector<uint8_t>;

// Hexadecimal bytes with blanks between them as one likes ("00 2A 0007").
inline Bytes Hex(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (c != ' ') digits += c;
  return FromHex(digits);
}

// A packet holding the payload bytes.
inline MVNPacket PacketOf(const Bytes& payload) {
  MVNPacket packet;
  for (uint8_t b : payload) packet.AddByte(b);
  return packet;
}

// The game boxes' tests: the box manager's set-up with the demo art of the
// boxes, a 14-pixel framework font, the demo texts, and every packet the
// client sends taken off the connection as its payload bytes.
class GameBoxesTest : public BoxManagerTest {
 protected:
  GameBoxesTest() {
    SpritePackWriter pack;
    tools::AddDemoBoxArt(pack);
    tools::AddDemoTradeArt(pack);
    tools::AddDemoSkillArt(pack);
    tools::AddDemoSpellbookArt(pack);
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
    for (GameBox* box : BoxManager::OpenBoxes()) BoxManager::RemoveBox(box, 1);
    BoxManager::SetFont(&font_);
    TheLanguageText.Free();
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
