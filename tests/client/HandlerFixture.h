#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "client/cases/PacketBoxes.h"
#include "client/cases/PacketDispatcher.h"
#include "client/loop/TimedMessageList.h"
#include "client/state/GameLoopState.h"
#include "core/ClientConfig.h"
#include "core/LanguageText.h"
#include "core/ThreadControl.h"
#include "core/TimedMessage.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "net/ServerConnection.h"
#include "platform/window/Window.h"
#include "platform/window/WindowMessages.h"
#include "tests/client/GameResets.h"
#include "tests/client/RecordingSeams.h"
#include "tests/support/HexBytes.h"
#include "tests/support/InstantClock.h"
#include "tools/LanguageTextWriter.h"
#include "world/GameClock.h"
#include "world/GameViewState.h"
#include "world/Player.h"

namespace testing_support {

// Packets handed to the game's dispatcher on the test's thread, as the
// packet thread would, with the boxes recorded, what the client sends and
// the timed messages kept, and the clock's sleeps returning at once.
class HandlerFixture : public ::testing::Test {
 protected:
  struct Message {
    std::string text;
    uint32_t colour;
    uint32_t durationMs;
    bool operator==(const Message&) const = default;
  };

  void SetUp() override {
    TheThreadControl.ResetForTest();
    TheLanguageText.ReadAll(language_texts::FileContent());
    TheClientConfig.ResetForTest();
    ResetGameForTest();
    TheServerConnection.SetSendTap([this](const MVNPacket& packet) {
      std::lock_guard<std::mutex> lock(mutex_);
      sent_.push_back(packet.GetType());
      sentBytes_.push_back(packet.Data());
    });
    SetTimedMessageSink([this](const std::string& text, uint32_t colour, uint32_t ms) {
      std::lock_guard<std::mutex> lock(mutex_);
      messages_.push_back({text, colour, ms});
    });
    SetPacketBoxes(&boxes);
  }
  void TearDown() override {
    SetPacketBoxes(nullptr);
    // The client's own sink again.
    SetTimedMessageSink([](const std::string& text, uint32_t colour, uint32_t ms) {
      TheTimedMessageList.Post(text, colour, ms);
    });
    TheServerConnection.SetSendTap(nullptr);
    ResetGameForTest();
    TheClientConfig.ResetForTest();
    TheLanguageText.Free();
    TheThreadControl.ResetForTest();
  }

  // The record, or the bytes (hexadecimal, blanks ignored), as a server
  // packet through HandlePacket.
  template <class Record>
  static void Handle(const Record& record) {
    MVNPacket packet = BuildPacket(record);
    HandlePacket(packet);
  }
  static void HandleHex(std::string_view hex) {
    std::string digits;
    for (char c : hex)
      if (c != ' ') digits += c;
    MVNPacket packet;
    for (uint8_t b : FromHex(digits)) packet.AddByte(b);
    HandlePacket(packet);
  }

  std::vector<uint16_t> SentTypes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sent_;
  }
  size_t SentOf(uint16_t type) {
    size_t n = 0;
    for (uint16_t t : SentTypes()) n += t == type;
    return n;
  }
  // What the client sent, each packet as the connection was given it.
  std::vector<std::vector<uint8_t>> SentPackets() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sentBytes_;
  }
  // The n-th packet the client sent, read as the record.
  template <class Record>
  Record SentAs(size_t n) {
    const std::vector<uint8_t> bytes = SentPackets().at(n);
    MVNPacket packet;
    EXPECT_TRUE(packet.SetBuffer(bytes.data(), static_cast<int32_t>(bytes.size())));
    return ReadPacket<Record>(packet);
  }
  void ForgetSent() {
    std::lock_guard<std::mutex> lock(mutex_);
    sent_.clear();
    sentBytes_.clear();
  }
  // Whether the main window was asked to close since the last look (what
  // else it was posted goes too).
  static bool ClosePosted() {
    platform::WindowMessage m;
    bool closed = false;
    while (platform::PeekMessage(m, true)) closed |= m.message == platform::WM_CLOSE;
    return closed;
  }
  std::vector<Message> Messages() {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
  }

  InstantClock clock{40000};
  RecordingPacketBoxes boxes;

 private:
  std::mutex mutex_;
  std::vector<uint16_t> sent_;
  std::vector<std::vector<uint8_t>> sentBytes_;
  std::vector<Message> messages_;
};

}  // namespace testing_support
