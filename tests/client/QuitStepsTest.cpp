// The connection's steps of the quit routine against a server on loopback.
#include <gtest/gtest.h>

#include <atomic>

#include "client/loop/NetworkReceive.h"
#include "client/start/LoginHandshake.h"
#include "client/start/QuitSteps.h"
#include "core/ThreadControl.h"
#include "net/MVNPacket.h"
#include "net/ServerConnection.h"
#include "server/GameServer.h"
#include "tests/support/Eventually.h"

namespace {

using testing_support::Eventually;

class QuitStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheThreadControl.ResetForTest();
    server_.SetHandler(20, [this](GameServer&, PeerState&, MVNPacket&) { ++leaves_; });
    ASSERT_TRUE(server_.Start());
    RegisterConnectionQuitSteps();
  }
  void TearDown() override {
    TheThreadControl.Quit();
    EndLoginThread();
    TheServerConnection.Close();
    TheServerConnection.SetSendTap(nullptr);
    MotdText.Free();
    TheThreadControl.ResetForTest();
  }

  GameServer server_{ServerOptions{"127.0.0.1", 0}};
  std::atomic<int> leaves_{0};
};

TEST_F(QuitStepsTest, QuittingTellsTheServerThenEndsTheHandshakeAndCloses) {
  TheServerConnection.SetHost("127.0.0.1");
  TheServerConnection.SetPort(server_.Address().port);
  ASSERT_TRUE(TheServerConnection.Connect(OnNetworkReceive));
  // Still waiting for a message of the day, which this server never sends.
  ASSERT_TRUE(StartLoginThread(kLoginPhaseMotd));
  MotdText.Publish("Welcome");

  TheThreadControl.Quit();
  TheThreadControl.Quit();  // a second call sends nothing more

  EXPECT_TRUE(Eventually([this] { return leaves_ == 1; }));
  EXPECT_EQ(LoginThreadRunning.load(), 0);
  EXPECT_FALSE(TheServerConnection.IsConnected());
  EXPECT_EQ(MotdText.Get(), nullptr);
  // The leave packet is reliable, but the connection it went out on is gone.
  EXPECT_FALSE(Eventually([this] { return leaves_ > 1; }, 1200));
}

TEST_F(QuitStepsTest, WithoutAConnectionNothingIsSent) {
  int sent = 0;
  TheServerConnection.SetSendTap([&sent](const MVNPacket&) { ++sent; });
  TheThreadControl.Quit();
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(leaves_, 0);
}

}  // namespace
