#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "net/ClientPackets.h"
#include "net/MVNPacket.h"
#include "net/ServerConnection.h"
#include "server/GameServer.h"
#include "tests/server/ServerProgram.h"
#include "tests/server/TestClient.h"
#include "tests/support/Eventually.h"

namespace {

using testing_support::Eventually;

using Client = testing_support::TestClient;
using LogLines = testing_support::ServerLog;

// An echo of type 45 for the tests that need an answer.
void InstallEcho(GameServer& server) {
  server.SetHandler(45, [](GameServer& s, PeerState& peer, MVNPacket&) {
    MVNPacket answer;
    answer.AddWord(45);
    s.SendTo(peer.address, answer);
  });
}

// A client answers the server's keep-alive, so the server answers none of
// the client's: an answer would bounce between the two for ever.
TEST(GameServer, LogsWhatArrivesAndAnswersNoKeepAlive) {
  std::mutex mutex;
  std::vector<std::string> log;  // before the server: filled until its threads end
  GameServer server({"127.0.0.1", 0});
  server.SetLogSink([&](const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex);
    log.push_back(line);
  });
  ASSERT_TRUE(server.Start());
  ASSERT_NE(server.Address().port, 0);
  Client client;
  ASSERT_TRUE(client.Connect(server.Address().port));
  for (int i = 0; i < 3; ++i) client.Send(GameServer::kKeepAlive);
  client.Send(27);  // reliable, no handler yet: logged and acknowledged
  ASSERT_TRUE(Eventually([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return !log.empty() && log.back().find("type 27") != std::string::npos;
  }));
  EXPECT_EQ(client.Count(GameServer::kKeepAlive), 0u);
  EXPECT_EQ(server.PeerCount(), 1u);
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_NE(log.front().find("listening on 127.0.0.1:"), std::string::npos);
  EXPECT_NE(log.back().find(", no handler"), std::string::npos);
}

TEST(GameServer, OnePeerStatePerClientAndHandlersByType) {
  GameServer server({"127.0.0.1", 0});
  std::atomic<int> echoes{0};
  server.SetHandler(45, [&](GameServer& s, PeerState& peer, MVNPacket& packet) {
    uint16_t extra = 0;
    try {
      packet.GetWord(extra);  // nothing after the type: throws, the transport drops it
    } catch (const MVNPacketException&) {
      MVNPacket answer;
      answer.AddWord(45);
      s.SendTo(peer.address, answer);
      ++echoes;
    }
  });
  ASSERT_TRUE(server.Start());
  Client a, b;
  ASSERT_TRUE(a.Connect(server.Address().port));
  ASSERT_TRUE(b.Connect(server.Address().port));
  a.Send(45);
  b.Send(45);
  ASSERT_TRUE(Eventually([&] { return a.Count(45) == 1 && b.Count(45) == 1; }));
  EXPECT_EQ(server.PeerCount(), 2u);
  EXPECT_EQ(echoes.load(), 2);
}

// Stop runs while the delivery thread answers: the handler then finds no
// transport and sends nothing (the thread sanitizer build checks the access).
TEST(GameServer, StopsWhileItAnswersArrivingPackets) {
  for (int round = 0; round < 5; ++round) {
    GameServer server({"127.0.0.1", 0});
    InstallEcho(server);
    ASSERT_TRUE(server.Start());
    Client client;
    ASSERT_TRUE(client.Connect(server.Address().port));
    for (int i = 0; i < 50; ++i) client.Send(45);
    ASSERT_TRUE(Eventually([&] { return client.Count(45) > 0; }));
    server.Stop();
    EXPECT_FALSE(server.Running());
    EXPECT_EQ(server.Address().port, 0);
    for (int i = 0; i < 5; ++i) client.Send(45);
  }
}

TEST(GameServer, DropsAPacketThatDoesNotHoldItsLayoutAndGoesOn) {
  LogLines log;  // before the server: filled until its threads end
  GameServer server({"127.0.0.1", 0});
  log.Attach(server);
  std::atomic<int> read{0};
  server.SetHandler(59, [&](GameServer&, PeerState&, MVNPacket& packet) {
    ReadPacket<client_packets::ItemDescriptionRequest>(packet);
    ++read;
  });
  InstallEcho(server);
  ASSERT_TRUE(server.Start());
  Client client;
  ASSERT_TRUE(client.Connect(server.Address().port));
  client.Send(59);  // the item id is missing: counted, and summed up within the second
  ASSERT_TRUE(Eventually([&] { return log.LastHas("summed up: 1 type 59 malformed"); }));
  client.Send(45);
  EXPECT_TRUE(Eventually([&] { return client.Count(45) == 1; }));
  EXPECT_EQ(read.load(), 0);
}

// Whatever a handler throws drops only its packet: the peer goes on, and
// its state counts the malformed ones by type.
TEST(GameServer, APacketItsHandlerFailsOnIsCountedAndDropped) {
  LogLines log;  // before the server: filled until its threads end
  GameServer server({"127.0.0.1", 0});
  log.Attach(server);
  server.SetHandler(59, [](GameServer&, PeerState&, MVNPacket& packet) {
    ReadPacket<client_packets::ItemDescriptionRequest>(packet);
  });
  server.SetHandler(
      60, [](GameServer&, PeerState&, MVNPacket&) { throw std::runtime_error("no such box"); });
  server.SetHandler(61, [](GameServer&, PeerState&, MVNPacket&) { throw 7; });
  InstallEcho(server);
  ASSERT_TRUE(server.Start());
  Client client;
  ASSERT_TRUE(client.Connect(server.Address().port));
  for (uint16_t type : {59, 60, 61, 59}) client.Send(type);
  client.Send(45);
  EXPECT_TRUE(Eventually([&] { return client.Count(45) == 1; }));  // the peer goes on
  // Counted by kind, and summed up within the second.
  for (const char* kind :
       {"type 59 malformed", "1 type 60 failed (no such box)", "1 type 61 failed"}) {
    SCOPED_TRACE(kind);
    EXPECT_TRUE(Eventually([&] { return log.All().find(kind) != std::string::npos; }));
  }
  const std::optional<PeerState> peer = server.Peer(client.Address());
  ASSERT_TRUE(peer.has_value());
  EXPECT_EQ(peer->malformedByType, (std::map<uint16_t, uint32_t>{{59, 2}}));
  EXPECT_EQ(server.PeerCount(), 1u);
}

// What arrives whole reaches the receive tap once handled: with or without
// a handler, also when the handler fails on it.
TEST(GameServer, TheReceiveTapSeesEachWholePacketOnceHandled) {
  std::mutex mutex;
  std::vector<std::vector<uint8_t>> seen;  // before the server: filled until its threads end
  std::atomic<int> handled{0};
  int handledWhenSeen = 0;
  GameServer server({"127.0.0.1", 0});
  server.SetReceiveTap([&](const platform::SocketAddress&, const std::vector<uint8_t>& payload) {
    std::lock_guard<std::mutex> lock(mutex);
    if (payload[1] == 59) {
      EXPECT_EQ(handled.load(), ++handledWhenSeen) << "seen before it was handled";
    }
    seen.push_back(payload);
  });
  server.SetHandler(59, [&](GameServer&, PeerState&, MVNPacket& packet) {
    ++handled;
    ReadPacket<client_packets::ItemDescriptionRequest>(packet);
  });
  ASSERT_TRUE(server.Start());
  Client client;
  ASSERT_TRUE(client.Connect(server.Address().port));
  client.Send(client_packets::ItemDescriptionRequest{0x00100002});
  client.Send(client_packets::PagesAllowed{1});  // no handler
  client.Send(59);                               // its handler fails on it
  ASSERT_TRUE(Eventually([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return seen.size() == 3;
  }));
  std::lock_guard<std::mutex> lock(mutex);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::vector<uint8_t>>{
                      {0x00, 0x3B}, {0x00, 0x3B, 0x00, 0x10, 0x00, 0x02}, {0x00, 0x59, 0x01}}));
}

TEST(GameServer, RefusesAnAddressItCannotBind) {
  GameServer first({"127.0.0.1", 0});
  ASSERT_TRUE(first.Start());
  GameServer second({"127.0.0.1", first.Address().port});
  EXPECT_FALSE(second.Start());
  GameServer bad({"300.1.1.1", 0});
  EXPECT_FALSE(bad.Start());
}

// The program itself, started on a free port: the one built beside this test,
// or the one MRV_SERVER_PROGRAM names (an installed copy).
TEST(MrvServerProgram, AnswersTheMessageOfTheDayAndEndsOnSigterm) {
  using testing_support::ServerProgram;
  ASSERT_TRUE(std::filesystem::exists(ServerProgram::Path())) << "no " << ServerProgram::Path();
  ServerProgram program;
  ASSERT_TRUE(program.Start());
  Client client;
  ASSERT_TRUE(client.Connect(program.Port()));
  client.Send(66);
  EXPECT_TRUE(Eventually([&] { return client.Count(66) == 1; }));
  EXPECT_TRUE(Eventually([&] { return program.Printed("type 66"); }));
  const int status = program.Stop();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
