// The handshake against the stand-in server over real loopback.
#include <gtest/gtest.h>

#include "client/loop/NetworkReceive.h"
#include "client/start/DialogLink.h"
#include "client/start/LoginHandshake.h"
#include "client/start/Settings.h"
#include "core/BoundedText.h"
#include "core/ThreadControl.h"
#include "net/ServerConnection.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "server/LoginService.h"
#include "tests/client/LoginFixture.h"
#include "tests/support/Eventually.h"

namespace {

using testing_support::Eventually;

// Logs in to a game server in the same process over a real loopback socket. SetUp starts the
// server on port 0, which lets the system pick one, and connects the client to the port the server
// then reports. The test starts a login thread for one phase at a time and waits for it with Ends
// before reading the globals it leaves.
class LoginOverLoopback : public testing::Test {
 protected:
  void SetUp() override {
    TheThreadControl.ResetForTest();
    testing_support::ResetLoginGlobals();
    CurrentDialog.Set(dialog);
    ASSERT_TRUE(accounts.Add("Guest", "right password"));
    InstallLoginService(server, "Hello\r\nWorld", accounts);
    ASSERT_TRUE(server.Start());
    TheServerConnection.SetHost("127.0.0.1");
    TheServerConnection.SetPort(server.Address().port);
    ASSERT_TRUE(TheServerConnection.Connect(&OnNetworkReceive));
  }
  void TearDown() override {
    TheThreadControl.Quit();
    EndLoginThread();  // before the connection closes
    TheServerConnection.Close();
    server.Stop();
    CurrentDialog.Clear();
    testing_support::DrainLoginQueue();
    TheThreadControl.ResetForTest();
    testing_support::ResetLoginGlobals();
  }
  // The state is compared once, and only after the thread has ended, so a state passed through on
  // the way cannot match.
  bool Ends(uint8_t state) {
    return Eventually([&] { return LoginThreadRunning.load() == 0; }) &&
           LoginDialogState.load() == state;
  }

  std::shared_ptr<testing_support::RecordingDialog> dialog =
      std::make_shared<testing_support::RecordingDialog>();
  AccountStore accounts;
  GameServer server{{"127.0.0.1", 0}};
};

TEST_F(LoginOverLoopback, MessageOfTheDayThenWrongUnknownAndRightLogins) {
  ASSERT_TRUE(StartLoginThread(kLoginPhaseMotd));
  ASSERT_TRUE(Ends(kLoginStateMotd));
  EXPECT_EQ(*MotdText.Get(), "Hello <>World");

  struct Case {
    const char* name;
    const char* password;
    uint8_t state;
  };
  // "Nobody" brings the right password, so that refusal can come only from the name. The account
  // was added as "Guest" and is accepted as "guest", so case does not matter in names.
  const Case cases[] = {
      {"Guest", "wrong password", kLoginStateRefused},
      {"Nobody", "right password", kLoginStateRefused},
      {"guest", "right password", kLoginStateAccepted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CopyBoundedText(LoginName, c.name);
    CopyBoundedText(LoginPassword, c.password);
    LoginDialogState = kLoginStateLoggingIn;
    // Freed each round, so the text of an earlier refusal cannot satisfy the check below.
    WrongPasswordText.Free();
    ASSERT_TRUE(StartLoginThread(kLoginPhaseLogIn));
    ASSERT_TRUE(Ends(c.state));
    if (c.state == kLoginStateRefused) {
      EXPECT_EQ(*WrongPasswordText.Get(), kLoginRefusedText);
    }
  }
  // The server knows a client by the address it connected from, here loopback with the client's
  // own local port.
  const platform::SocketAddress self(platform::kLoopbackAddress,
                                     TheServerConnection.Transport()->LocalAddress().port);
  const PeerState peer = *server.Peer(self);
  EXPECT_EQ(peer.account, "guest");
  EXPECT_EQ(peer.lastLoginVersion, 7);
  EXPECT_EQ(peer.lastLoginWord, 0);
}

}  // namespace
