/*
 * Exercises the client's side of the server connection: which retry class a packet type gets, when
 * silence counts as a dead link, the login queue, connecting, and sending. Scoped objects swap in
 * a hand-driven clock and a test link for the real time and network. The sending test follows a
 * packet from SendPacket to a plain socket bound on that link, then unseals the bytes it received.
 * The last test needs no network, since a tap on the connection collects what is sent.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/TraceLog.h"
#include "net/ClientPackets.h"
#include "net/DatagramHeader.h"
#include "net/MVNPacket.h"
#include "net/ResendClass.h"
#include "net/SendToServer.h"
#include "net/ServerConnection.h"
#include "platform/time/Clock.h"
#include "tests/support/ImpairedLink.h"

namespace {

TEST(ResendClass, EveryTypeFromZeroToAHundred) {
  const std::set<int> fast = {11, 12, 20, 23, 32, 42, 57};
  const std::set<int> login = {14, 65, 66};
  const std::set<int> medium = {13, 15, 18, 19, 21, 22, 25, 26, 27, 28, 29, 30, 31,
                                34, 35, 36, 38, 39, 40, 41, 43, 45, 46, 48, 49, 50,
                                51, 52, 58, 59, 60, 61, 62, 63, 64, 67, 68, 69, 89};
  for (int type = 0; type <= 100; ++type) {
    // Types outside the three sets must get no retries; only that field is checked for them, so
    // the other one is left open.
    const ResendClass c = ResendClass::ForType(static_cast<uint16_t>(type));
    if (fast.count(type))
      EXPECT_EQ(c, (ResendClass{14, 500})) << type;
    else if (login.count(type))
      EXPECT_EQ(c, (ResendClass{10, 2000})) << type;
    else if (medium.count(type))
      EXPECT_EQ(c, (ResendClass{7, 1000})) << type;
    else
      EXPECT_EQ(c.retries, 0) << type;
  }
  // The largest type value lies far past the loop's range and must still give a class without
  // retries.
  EXPECT_EQ(ResendClass::ForType(0xFFFF).retries, 0);
}

TEST(ServerConnection, CheckAliveAndRecentAtTheirLimitsAlsoAcrossTheWrap) {
  for (uint32_t start : {1000u, 0xFFFFFFFFu - 60000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(start);
    platform::ScopedManualClock clock(start);
    ServerConnection c;
    EXPECT_TRUE(c.CheckAlive());  // never heard
    EXPECT_TRUE(c.CheckRecent());
    // From 0xFFFFFFFF this wraps the clock to 499999. A connection that has never heard anything
    // stays alive however much time passes.
    clock->Advance(500000);
    EXPECT_TRUE(c.CheckAlive());
    c.StampKeepAlive();
    clock->Advance(1500);
    EXPECT_TRUE(c.CheckRecent());
    clock->Advance(1);
    EXPECT_FALSE(c.CheckRecent());
    // 1501 ms have passed since the stamp, so this lands on exactly 120000, the last moment that
    // still counts as alive. The recent limit is inclusive in the same way, at 1500.
    clock->Advance(120000 - 1501);
    EXPECT_TRUE(c.CheckAlive());
    clock->Advance(1);
    EXPECT_FALSE(c.CheckAlive());
    // Resetting returns to the never-heard state, so both checks pass again although the old stamp
    // had expired.
    c.ResetKeepAlive();
    EXPECT_TRUE(c.CheckAlive());
    EXPECT_TRUE(c.CheckRecent());
  }
}

TEST(ServerConnection, AStampJustAheadOfTheClockCountsAsRecent) {
  platform::ScopedManualClock clock(5000);
  ServerConnection c;
  c.StampKeepAlive();
  // A plain unsigned age would be 4999 - 5000 = 0xFFFFFFFF, which looks like a very long silence.
  clock->Set(4999);  // moves forward all the way round: the stamp is 1 ms ahead
  EXPECT_TRUE(c.CheckAlive());
  EXPECT_TRUE(c.CheckRecent());
}

TEST(ServerConnection, LoginQueueIsFirstInFirstOut) {
  ServerConnection c;
  // Filled beforehand so that a pop from the empty queue can be seen to leave the caller's packet
  // alone.
  auto out = std::make_unique<MVNPacket>();
  const MVNPacket* before = out.get();
  EXPECT_FALSE(c.PopPacket(out));
  EXPECT_EQ(out.get(), before);
  auto a = std::make_unique<MVNPacket>();
  const MVNPacket* first = a.get();
  c.PushPacket(std::move(a));
  c.PushPacket(std::make_unique<MVNPacket>());
  ASSERT_TRUE(c.PopPacket(out));
  EXPECT_EQ(out.get(), first);
  // The second is still queued: the connection frees it.
}

std::optional<uint32_t> NoNames(const std::string&) {
  return std::nullopt;
}
std::optional<uint32_t> EveryNameIsLoopback(const std::string&) {
  return platform::kLoopbackAddress;
}

class NoSockets : public platform::Network {
 public:
  std::unique_ptr<platform::DatagramSocket> OpenDatagramSocket() override { return nullptr; }
};

TEST(ServerConnection, ConnectFailsForBadHostsAndSocketsAndSendsNothingThen) {
  testing_support::ImpairedLink link;
  platform::ScopedNetwork network(link);
  auto server = link.OpenDatagramSocket();
  ASSERT_EQ(server->Bind(platform::kLoopbackAddress, 11677), 0);
  ServerConnection c;
  c.SetResolver(&NoNames);
  c.SetPort(11677);
  for (const char* host : {"3d.example", "999.0.0.1", "1.2.3", "127.0.0.1 ", "", "game.example"}) {
    c.SetHost(host);
    EXPECT_FALSE(c.Connect({})) << host;
    EXPECT_FALSE(c.IsConnected());
  }
  MVNPacket p;
  p.AddWord(10);
  c.SendPacket(p);  // not connected: nothing happens
  // Four header bytes still zero, then the type as a big-endian word: the packet was not sealed.
  EXPECT_EQ(p.Data(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 10}));

  c.SetResolver(&EveryNameIsLoopback);
  c.SetHost("game.example");
  EXPECT_TRUE(c.Connect({}));
  EXPECT_EQ(c.ServerAddress(), platform::SocketAddress(platform::kLoopbackAddress, 11677));
  c.Close();

  NoSockets none;
  // Installed after the connection was built, so Connect has to use the network current at the
  // time of the call. The host is a numeric address, which leaves the missing socket as the reason
  // to fail.
  platform::ScopedNetwork noNetwork(none);
  c.SetHost("127.0.0.1");
  EXPECT_FALSE(c.Connect({}));
  EXPECT_FALSE(c.IsConnected());
}

TEST(ServerConnection, ConnectFailsWhenTheLocalAddressCannotBeBound) {
  // Bound to a port the link already gives to another socket.
  testing_support::ImpairedLink link;
  platform::ScopedNetwork network(link);
  CPacketTransport first, second;
  ASSERT_EQ(first.OpenSocket({}, 5555, nullptr), 1);
  EXPECT_EQ(second.Open({}, 5555, nullptr), 0);
  // A failed open must not leave threads behind; the first transport still holds the port here.
  EXPECT_FALSE(second.ThreadsRunning());
}

TEST(ServerConnection, SendPacketSealsWithTheClassOfItsType) {
  testing_support::ImpairedLink link;
  platform::ScopedNetwork network(link);
  auto server = link.OpenDatagramSocket();
  ASSERT_EQ(server->Bind(platform::kLoopbackAddress, 11677), 0);
  ServerConnection c;
  c.SetHost("127.0.0.1");
  c.SetPort(11677);
  ASSERT_TRUE(c.Connect({}));
  struct Case {
    uint16_t type;
    uint8_t flags;
  };
  std::set<uint32_t> sequences;
  // Types 10 and 90 have no retries and carry flags 0x00; 14 and 11 are resent and carry 0x02.
  for (const Case& k : {Case{10, 0x00}, Case{14, 0x02}, Case{90, 0x00}, Case{11, 0x02}}) {
    MVNPacket p;
    p.AddWord(k.type);
    c.SendPacket(p);
    uint8_t buffer[64];
    platform::ReceiveResult r;
    // A reliable one goes out again unacknowledged: a slow machine may see
    // its copy first.
    do {
      r = server->ReceiveFrom(buffer, sizeof buffer, nullptr, 10000);
      // 12 bytes of datagram header, 4 of packet header and 2 for the type word. Stopping here on
      // a failed receive also keeps the header read below off an unfilled buffer.
      ASSERT_EQ(r.bytes, 18) << k.type;
    } while (!sequences.insert(DatagramHeader::Read(buffer).sequence).second);
    EXPECT_EQ(buffer[1], k.flags) << k.type;
    MVNPacket got;
    ASSERT_TRUE(got.SetBuffer(buffer + 12, 6));
    EXPECT_TRUE(got.Unseal());
    EXPECT_EQ(got.GetType(), k.type);
    EXPECT_EQ(std::vector<uint8_t>(p.Data().begin(), p.Data().end()),
              std::vector<uint8_t>(buffer + 12, buffer + 18));  // sealed in place
  }
  c.Close();
}

TEST(SendToServer, TracesEachPacketsTypeAndHandsItToTheConnection) {
  ServerConnection c;
  std::vector<std::vector<uint8_t>> sent;
  // The tap sees packets although this connection was never connected. Dropping the header leaves
  // just the type and body to compare.
  c.SetSendTap([&](const MVNPacket& p) {
    sent.emplace_back(p.Data().begin() + MVNPacket::kHeaderSize, p.Data().end());
  });
  TraceCapture trace;
  SendToServer(client_packets::FunctionKeyQuery{client_packets::kQueryNear}, c);
  MVNPacket built;
  built.AddWord(10);
  SendToServer(built, c);
  EXPECT_EQ(trace.Text(), "* OUT = 72\r\n* OUT = 10\r\n");
  // 0x0048 is 72, the type in the first trace line; the type is part of the bytes after the
  // header.
  EXPECT_EQ(sent, (std::vector<std::vector<uint8_t>>{{0x00, 0x48, 0x00, 0xF1}, {0x00, 0x0A}}));
}

}  // namespace
