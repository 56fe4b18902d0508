// The whole client against a hostile server: in the in-process server's
// world, the server floods it with packets of every layout of the game and
// outside them, in random shapes, from one seed so that a run repeats; the
// client lives through it, answers the keep-alives, walks and quits in order.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/cases/PacketDispatcher.h"
#include "client/screens/LoginScreens.h"
#include "client/state/GameLoopState.h"
#include "core/StatusIcons.h"
#include "net/CPacketTransport.h"
#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "net/ServerConnection.h"
#include "platform/input/InputTypes.h"
#include "platform/input/headless/HeadlessInput.h"
#include "platform/time/Clock.h"
#include "server/CharacterStore.h"
#include "tests/client/BoxSceneFixture.h"
#include "tests/support/HostileFlood.h"
#include "tests/support/ScreenKeys.h"
#include "world/GameViewState.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace {

using testing_support::HostileFlood;
using Bytes = std::vector<uint8_t>;

template <class Record>
Bytes PayloadOf(const Record& record) {
  const MVNPacket packet = BuildPacket(record);
  return {packet.Data().begin() + MVNPacket::kHeaderSize, packet.Data().end()};
}

class HostileServerScene : public testing_support::BoxSceneFixture {
 protected:
  static constexpr uint32_t kSeed = 4;
  // Sent in parts, each within a minute of real time.
  static constexpr size_t kPackets = 1600;
  static constexpr size_t kPart = 200;
  // Two a step of 20 ms of the clock (100 a second), while the client has
  // no more than kBehind of them waiting.
  static constexpr uint32_t kFloodStepMs = 20;
  static constexpr size_t kPacketsPerStep = 2;
  static constexpr size_t kBehind = 8;
  // A keep-alive of the server's own goes when none waits for its answer
  // and this long passed since the last; one unanswered this long means
  // the client stopped.
  static constexpr uint32_t kKeepAliveEveryMs = 500;
  static constexpr uint32_t kUnansweredMs = 10000;
  // The screens take a few seconds from the menu back into the game.
  static constexpr uint32_t kScreensMs = 30000;

  ~HostileServerScene() override { platform::HeadlessInput::Instance().Reset(); }

  void Send(const Bytes& payload) {
    MVNPacket packet;
    for (uint8_t b : payload) packet.AddByte(b);
    server_.Server().SendTo(ClientPeer(), packet);
  }
  // The player as the client holds it; the last seen while a thread holds
  // the world lock.
  HostileFlood::Own Own() {
    VisualObjectList& world = TheVisualObjectList;
    if (world.worldLock.TryLock()) {
      own_ = {static_cast<uint32_t>(ThePlayer.id), ThePlayer.x, ThePlayer.y, ThePlayer.world};
      world.worldLock.Unlock(0);
    }
    return own_;
  }
  std::optional<CharacterRecord> Played() { return world_.PlayedBy(ClientPeer()); }
  // The step the client sent last answered, its scroll over.
  static bool Confirmed() {
    return TheGameFlow().step.MayMoveFlag() == 1 && PendingStep.active.load() == 0 &&
           TheGameFlow().scroll.ScrollFramesLeft() == 0 &&
           TheGameFlow().PositionRequestPending.load() == 0;
  }

  // The server's keep-alives and the client's answers: a keep-alive waits
  // for an answer from the time it went until the client sent one more.
  class KeepAlives {
   public:
    explicit KeepAlives(HostileServerScene& scene) : scene_(scene) {}
    // Before a keep-alive goes, so that no answer comes ahead of the count.
    void Going() {
      if (waitingSince_) return;
      waitingSince_ = platform::NowMs();
      answersBefore_ = Answers();
    }
    // Sends one of the server's own when it is time; false once one waited
    // too long.
    bool Look() {
      if (waitingSince_ && Answers() > answersBefore_) waitingSince_.reset();
      const uint32_t now = platform::NowMs();
      if (waitingSince_) return now - *waitingSince_ < kUnansweredMs;
      if (now - lastOwnMs_ >= kKeepAliveEveryMs) {
        lastOwnMs_ = now;
        Going();
        scene_.Send(PayloadOf(game_packets::KeepAlive{}));
      }
      return true;
    }
    size_t Answers() { return scene_.Received(client_packets::KeepAliveAnswer::kType).size(); }

   private:
    HostileServerScene& scene_;
    std::optional<uint32_t> waitingSince_;
    size_t answersBefore_ = 0;
    uint32_t lastOwnMs_ = 0;
  };

  // Whether the client has more of the flood waiting than kBehind: the
  // flood goes as fast as the client takes it, 100 a second at most.
  static bool Behind() {
    const CPacketTransport::Load load = TheServerConnection.Transport()->CurrentLoad();
    return load.received + load.delivery > kBehind;
  }
  // One step of the clock's worth of the flood, up to `upTo` packets in
  // all; true once they went and the client is in the game, or once the
  // client stopped (stopped_ says how). A packet that sends the client to
  // its screens is followed by more until the client has left the game;
  // then the flood waits while the player presses Enter on the screens,
  // until the client asks to enter again.
  bool FloodStep(size_t upTo) {
    if (platform::NowMs() == lastStepMs_) return false;
    lastStepMs_ = platform::NowMs();
    if (!keepAlives_.Look()) stopped_ = "a keep-alive stayed unanswered";
    if (leavingSince_ && TheServerConnection.DeliveryMode() == ServerConnection::kDeliverToLogin) {
      leavingSince_.reset();
      screensSince_ = platform::NowMs();
      entriesAsked_ = Received(client_packets::EnterGame::kType).size();
    } else if (leavingSince_ && platform::NowMs() - *leavingSince_ > kScreensMs) {
      stopped_ = "the client did not go to its screens";
    }
    if (screensSince_) {
      if (Received(client_packets::EnterGame::kType).size() > entriesAsked_) {
        screensSince_.reset();
      } else if (platform::NowMs() - *screensSince_ > kScreensMs) {
        stopped_ = "the client did not come back from its screens";
      } else {
        if (TheGameFlow().ScreenMode.load() != kScreenInGame)
          testing_support::TypeEnterWhenTaken(typed_);
        return !stopped_.empty();
      }
    }
    for (size_t n = 0; n < kPacketsPerStep && sent_ < upTo && stopped_.empty() && !Behind(); ++n) {
      const Bytes payload = flood_.Next(Own());
      if (payload.size() >= 2 && (payload[0] << 8 | payload[1]) == game_packets::KeepAlive::kType)
        keepAlives_.Going();
      Send(payload);
      ++sent_;
      if (HostileFlood::SendsToTheMenu(payload) && !leavingSince_) {
        ++returns_;
        leavingSince_ = platform::NowMs();
      }
    }
    return !stopped_.empty() || (sent_ == upTo && !leavingSince_ && !screensSince_);
  }
  // For a failure's message.
  std::string State() {
    return std::to_string(sent_) + " packets sent, " + std::to_string(returns_) +
           " returns to the menu; the client delivers in mode " +
           std::to_string(TheServerConnection.DeliveryMode()) + ", shows screen " +
           std::to_string(TheGameFlow().ScreenMode.load());
  }

  HostileFlood::Own own_;
  HostileFlood flood_{kSeed, [](uint16_t type) { return GamePacketCases().Find(type) != nullptr; }};
  KeepAlives keepAlives_{*this};
  size_t sent_ = 0;
  size_t returns_ = 0;
  std::optional<uint32_t> leavingSince_;
  std::optional<uint32_t> screensSince_;
  size_t entriesAsked_ = 0;
  std::chrono::steady_clock::time_point typed_ = std::chrono::steady_clock::now();
  uint32_t lastStepMs_ = 0;
  std::string stopped_;
};

TEST_F(HostileServerScene, AFloodLeavesTheClientAnsweringWalkingAndQuittingInOrder) {
  EnterTheWorld();
  for (size_t upTo = kPart; upTo <= kPackets; upTo += kPart) {
    ASSERT_TRUE(Until([&] { return FloodStep(upTo); }, kFloodStepMs))
        << "no end in a minute: " << State();
    ASSERT_EQ(stopped_, "") << State();
  }
  EXPECT_GT(returns_, 0u);

  // Afterwards too: a keep-alive answered.
  const size_t answers = keepAlives_.Answers();
  Send(PayloadOf(game_packets::KeepAlive{}));
  ASSERT_TRUE(Until([&] { return keepAlives_.Answers() > answers; }));

  // The server's own way to the menu, and into its world again where it
  // keeps the character.
  const std::optional<CharacterRecord> kept = Played();
  ASSERT_TRUE(kept);
  const size_t entries = Received(client_packets::EnterGame::kType).size();
  world_.ReturnToMenu(ClientPeer());
  auto typedAgain = std::chrono::steady_clock::now();
  ASSERT_TRUE(Until([&] {
    if (TheGameFlow().ScreenMode.load() != kScreenInGame)
      testing_support::TypeEnterWhenTaken(typedAgain);
    const HostileFlood::Own at = Own();
    return Received(client_packets::EnterGame::kType).size() > entries &&
           WorldReadyFlag.load() == 1 && TheGameFlow().TeleportPendingFlag.load() == 0 &&
           Confirmed() && at.x == kept->x && at.y == kept->y && at.world == kept->world;
  }));

  // A step east, answered: the client stands where the server moved it.
  platform::HeadlessInput::Instance().SetKey(platform::dik::kRight, true);
  ASSERT_TRUE(Until([&] { return Own().x == kept->x + 1; }));
  platform::HeadlessInput::Instance().SetKey(platform::dik::kRight, false);
  ASSERT_TRUE(Until(Confirmed));
  const std::optional<CharacterRecord> walked = Played();
  ASSERT_TRUE(walked);
  EXPECT_EQ(walked->x, Own().x);
  EXPECT_EQ(walked->y, Own().y);

  // The window closes: the client leaves the server and ends.
  CloseTheClient();
  EXPECT_EQ(Received(client_packets::LeaveGame::kType).size(), 1u);
}

}  // namespace
