// The dispatcher in game delivery against the stand-in server over real
// loopback: keep-alives, a packet cut short from the server, and one from
// the client.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "client/cases/PacketDispatcher.h"
#include "client/cases/PacketTypeStats.h"
#include "client/loop/NetworkReceive.h"
#include "client/start/DialogLink.h"
#include "client/start/LoginHandshake.h"
#include "client/start/Settings.h"
#include "core/BoundedText.h"
#include "core/ThreadControl.h"
#include "core/TraceLog.h"
#include "net/GamePackets.h"
#include "net/ServerConnection.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "server/LoginService.h"
#include "tests/client/LoginFixture.h"
#include "tests/support/Eventually.h"

namespace {

using testing_support::Eventually;

// The game's cases and the hit points (33) as its handler reads them.
CaseEnd ReadHitPoints(MVNPacket& packet) {
  (void)ReadPacket<game_packets::HitPoints>(packet);  // only the read matters here
  return CaseEnd::Timed;
}
PacketCaseTable g_cases = GamePacketCases();
void DispatchWithHitPoints(MVNPacket& packet) {
  DispatchPacket(packet, g_cases);
}

// The server's log lines, kept as they come.
class ServerLines {
 public:
  void Attach(GameServer& server) {
    server.SetLogSink([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      all_ += line + "\n";
    });
  }
  std::string All() {
    std::lock_guard<std::mutex> lock(mutex_);
    return all_;
  }

 private:
  std::mutex mutex_;
  std::string all_;
};

class DispatchOverLoopback : public testing::Test {
 protected:
  void SetUp() override {
    TheThreadControl.ResetForTest();
    testing_support::ResetLoginGlobals();
    PacketTypeStats.ZeroAllForTest();
    CurrentDialog.Set(dialog);
    ASSERT_TRUE(accounts.Add("Guest", "right password"));
    InstallLoginService(server, "Hello", accounts);
    log.Attach(server);
    server.SetReceiveTap(
        [this](const platform::SocketAddress&, const std::vector<uint8_t>& payload) {
          if (payload.size() >= 2 && payload[0] == 0 && payload[1] == GameServer::kKeepAlive)
            ++answers;
        });
    ASSERT_TRUE(server.Start());
    TheServerConnection.SetHost("127.0.0.1");
    TheServerConnection.SetPort(server.Address().port);
    ASSERT_TRUE(TheServerConnection.Connect(&OnNetworkReceive));
  }
  void TearDown() override {
    TheThreadControl.Quit();
    EndLoginThread();
    TheServerConnection.Close();
    server.Stop();
    CurrentDialog.Clear();
    testing_support::DrainLoginQueue();
    TheThreadControl.ResetForTest();
    testing_support::ResetLoginGlobals();
    PacketTypeStats.ZeroAllForTest();
  }

  // Logged in with the handshake, then in game delivery with the window active.
  void EnterGameDelivery() {
    CopyBoundedText(LoginName, "Guest");
    CopyBoundedText(LoginPassword, "right password");
    LoginDialogState = kLoginStateLoggingIn;
    ASSERT_TRUE(StartLoginThread(kLoginPhaseLogIn));
    ASSERT_TRUE(Eventually([] { return LoginThreadRunning.load() == 0; }));
    ASSERT_EQ(LoginDialogState.load(), kLoginStateAccepted);
    g_cases = GamePacketCases();
    g_cases.Set(game_packets::HitPoints::kType, &ReadHitPoints);
    SetPacketDispatcher(&DispatchWithHitPoints);
    TheThreadControl.SetStarted(true);
    TheServerConnection.SetDeliveryMode(ServerConnection::kDeliverToGame);
  }
  // The client as the server sees it.
  platform::SocketAddress ClientAddress() {
    return platform::SocketAddress(platform::kLoopbackAddress,
                                   TheServerConnection.Transport()->LocalAddress().port);
  }
  // Keep-alives answered by the client, as the server took them in (it
  // logs none of them).
  size_t AnswersSeen() const { return answers.load(); }

  std::shared_ptr<testing_support::RecordingDialog> dialog =
      std::make_shared<testing_support::RecordingDialog>();
  ServerLines log;  // before the server: filled until its threads end
  std::atomic<size_t> answers{0};
  AccountStore accounts;
  GameServer server{{"127.0.0.1", 0}};
};

TEST_F(DispatchOverLoopback, KeepAlivesAreAnsweredAndAPacketCutShortIsDroppedEitherWay) {
  TraceCapture trace;
  EnterGameDelivery();

  // The server's keep-alive each second, answered through the dispatcher.
  ASSERT_TRUE(Eventually([&] { return AnswersSeen() >= 1; }));
  EXPECT_GE(PacketTypeStats.PacketCount(10), 1u);

  // Packet 33 without its hit points: dropped, and the next keep-alive is
  // answered all the same.
  MVNPacket cut;
  for (uint8_t b : {0x00, 0x21, 0x00}) cut.AddByte(b);
  server.SendTo(ClientAddress(), cut);
  ASSERT_TRUE(Eventually([] { return PacketTypeStats.PacketCount(33) == 1; }));
  EXPECT_TRUE(Eventually([&] {
    return trace.Text().find("* ERR = OnNetworkReceive packet 33 dropped: malformed") !=
           std::string::npos;
  }));
  const uint32_t counted = PacketTypeStats.PacketCount(10);
  const size_t answered = AnswersSeen();
  ASSERT_TRUE(Eventually([&] { return AnswersSeen() > answered; }));
  EXPECT_GT(PacketTypeStats.PacketCount(10), counted);

  // A login of 3 bytes from the client: the server drops it and keeps the peer.
  MVNPacket shortLogin;
  shortLogin.AddWord(client_packets::Login::kType);
  shortLogin.AddByte(0);
  TheServerConnection.SendPacket(shortLogin);
  ASSERT_TRUE(Eventually([&] { return log.All().find("type 14 malformed") != std::string::npos; }));
  EXPECT_EQ(server.PeerCount(), 1u);
  const std::optional<PeerState> peer = server.Peer(ClientAddress());
  ASSERT_TRUE(peer.has_value());
  EXPECT_EQ(peer->account, "Guest");
  EXPECT_EQ(peer->malformedByType, (std::map<uint16_t, uint32_t>{{14, 1}}));
}

}  // namespace
