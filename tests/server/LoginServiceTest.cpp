#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/ClientPackets.h"
#include "net/LoginPackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "net/ServerConnection.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "server/LoginService.h"
#include "tests/server/TestClient.h"
#include "tests/support/Eventually.h"

namespace {

using testing_support::Eventually;

using Client = testing_support::TestClient;

class LoginService : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(accounts.Add("Guest", "hunter2"));
    log.Attach(server);
    InstallLoginService(server, "Hello\r\nWorld\r\n", accounts);
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(client.Connect(server.Address().port));
  }

  testing_support::ServerLog log;  // before the server: filled until its threads end
  AccountStore accounts;
  GameServer server{{"127.0.0.1", 0}};
  Client client;
};

TEST_F(LoginService, AnswersTheMessageOfTheDayToAnyone) {
  client.Send(client_packets::MessageOfTheDayRequest{});
  ASSERT_TRUE(Eventually([&] { return client.Of(66).size() == 1; }));
  MVNPacket p = client.Of(66)[0];
  EXPECT_EQ(ReadPacket<login_packets::MessageOfTheDay>(p).text, "Hello\r\nWorld\r\n");
}

TEST_F(LoginService, AcceptsAKnownAccountWithItsPasswordAndRefusesEveryOtherLogin) {
  struct Case {
    std::string account;
    std::string password;
    uint8_t result;
  };
  const Case cases[] = {
      {"Guest", "wrong", login_packets::LoginAnswer::kRefused},
      {"Nobody", "hunter2", login_packets::LoginAnswer::kRefused},
      {"gUEST", "hunter2", login_packets::LoginAnswer::kAccepted},
  };
  size_t answers = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account + " " + c.password);
    client.Send(client_packets::Login{c.account, c.password, 7, 0});
    ASSERT_TRUE(Eventually([&] { return client.Of(14).size() == answers + 1; }));
    MVNPacket p = client.Of(14)[answers++];
    const auto answer = ReadPacket<login_packets::LoginAnswer>(p);
    EXPECT_EQ(answer.result, c.result);
    if (c.result == login_packets::LoginAnswer::kRefused) {
      EXPECT_EQ(answer.text, kLoginRefusedText);
      EXPECT_TRUE(server.Peer(client.Address())->account.empty());
    }
  }
  const PeerState peer = *server.Peer(client.Address());
  EXPECT_EQ(peer.account, "gUEST");
  EXPECT_EQ(peer.lastLoginName, "gUEST");
  EXPECT_EQ(peer.lastLoginVersion, 7);
  EXPECT_EQ(peer.lastLoginWord, 0);
  client.Send(client_packets::Login{"Guest", "hunter2", 9, 5});
  ASSERT_TRUE(Eventually([&] { return server.Peer(client.Address())->lastLoginVersion == 9; }));
  EXPECT_EQ(server.Peer(client.Address())->lastLoginWord, 5);
  const std::string all = log.All();
  EXPECT_EQ(all.find("hunter2"), std::string::npos) << all;
  EXPECT_NE(all.find("login of \"gUEST\" accepted"), std::string::npos) << all;
  EXPECT_NE(all.find("login of \"Nobody\" refused"), std::string::npos) << all;
}

TEST_F(LoginService, AMalformedLoginIsDroppedAndAnsweredNot) {
  MVNPacket p;
  p.AddWord(14);
  p.AddByte(20);  // a name of 20 bytes that are not there
  client.connection.SendPacket(p);
  ASSERT_TRUE(Eventually(
      [&] { return log.All().find("summed up: 1 type 14 malformed") != std::string::npos; }));
  EXPECT_TRUE(client.Of(14).empty());
}

// Keep-alives: none answered; a logged-in client hears one after a second of silence.
TEST_F(LoginService, KeepAlivesAreSentToLoggedInClientsOnlyAndNeverAnswered) {
  Client stranger;
  ASSERT_TRUE(stranger.Connect(server.Address().port));
  stranger.Send(client_packets::KeepAliveAnswer{});
  client.Send(client_packets::KeepAliveAnswer{});
  // The answer goes out after the login is sent, so the silence before the
  // keep-alive is at least a second from here however late this thread sees
  // the packets (a bound from the answer's arrival fails on a stalled machine).
  const auto beforeLogin = std::chrono::steady_clock::now();
  client.Send(client_packets::Login{"Guest", "hunter2", 7, 0});
  ASSERT_TRUE(Eventually([&] { return client.Of(14).size() == 1; }));
  ASSERT_TRUE(Eventually([&] { return client.Of(10).size() == 1; }, 5000));
  // Less 2 ms for the server's clock counting whole milliseconds.
  EXPECT_GE(std::chrono::steady_clock::now() - beforeLogin, std::chrono::milliseconds(998));
  ASSERT_TRUE(Eventually([&] { return client.Of(10).size() == 2; }, 5000));
  EXPECT_TRUE(stranger.Of(10).empty());
}

// A client that leaves is forgotten, and no keep-alive goes to it any more;
// the answers to the keep-alives it heard before are the server's own
// business, not the log's.
TEST_F(LoginService, ALeaveForgetsTheClientAndKeepAliveAnswersAreNotLogged) {
  client.Send(client_packets::Login{"Guest", "hunter2", 7, 0});
  ASSERT_TRUE(Eventually([&] { return client.Of(14).size() == 1; }));
  client.Send(client_packets::KeepAliveAnswer{});
  client.Send(client_packets::LeaveGame{});
  // Logged once handled.
  ASSERT_TRUE(Eventually([&] { return log.All().find(": type 20, ") != std::string::npos; }))
      << log.All();
  EXPECT_FALSE(server.Peer(client.Address()).has_value());
  EXPECT_EQ(log.All().find("no handler"), std::string::npos) << log.All();
  EXPECT_EQ(log.All().find("type 10"), std::string::npos) << log.All();
}

// A message of the day is no request: a server that gets another's answers
// it not, or the two would answer each other for ever (one may take a port
// a client of the other had).
TEST(LoginServiceBetweenServers, AMessageOfTheDayIsNotAnsweredAsARequest) {
  testing_support::ServerLog logA, logB;  // before the servers: filled until their threads end
  AccountStore accounts;
  GameServer a{{"127.0.0.1", 0}}, b{{"127.0.0.1", 0}};
  logA.Attach(a);
  logB.Attach(b);
  InstallLoginService(a, "From A", accounts);
  InstallLoginService(b, "From B", accounts);
  ASSERT_TRUE(a.Start());
  ASSERT_TRUE(b.Start());
  MVNPacket motd = BuildPacket(login_packets::MessageOfTheDay{"From A"});
  a.SendTo(b.Address(), motd);
  ASSERT_TRUE(Eventually(
      [&] { return logB.All().find("summed up: 1 type 66 malformed") != std::string::npos; }));
  MVNPacket request = BuildPacket(client_packets::MessageOfTheDayRequest{});
  a.SendTo(b.Address(), request);
  // B answers the request (and logs it once answered); A takes the answer
  // for no request either.
  const std::string fromA = "from " + a.Address().ToString() + ": type 66";
  ASSERT_TRUE(Eventually([&] {
    return logA.All().find("summed up: 1 type 66 malformed") != std::string::npos &&
           logB.All().find(fromA) != std::string::npos;
  }));
  const std::string all = logB.All();
  EXPECT_EQ(all.find(fromA), all.rfind(fromA)) << all;
}

}  // namespace
