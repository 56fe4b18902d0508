/*
 * Feeds blocks of bytes to the network receive callback and looks at what comes of them: a packet
 * queued, one handed to the dispatcher, a reply sent, a trace line or nothing. The connection's
 * delivery mode chooses between queue and dispatcher, so each test sets it before it delivers. The
 * dispatcher used here counts the packets it gets through and fails on purpose for some, so that a
 * failure can be told from a delivery.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "core/TraceLog.h"
#include "tests/client/LoginFixture.h"

namespace {

using testing_support::LoginFixture;
using Bytes = std::vector<uint8_t>;

std::atomic<int> g_dispatched{0};

// Type 9 fails only if fewer than four bytes follow its type, as a malformed packet; type 11
// throws an ordinary exception. Neither failure is counted.
void ThrowingOnType9(MVNPacket& packet) {
  if (packet.GetType() == 9) {
    uint32_t past = 0;
    packet.Seek(2, 0);
    packet.GetLong(past);  // nothing there
  }
  if (packet.GetType() == 11) throw std::runtime_error("bad object");
  ++g_dispatched;
}

class ReceiveCallback : public LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    g_dispatched = 0;
  }
  // Empties the queue to count it and pushes the packets back in the same order, so a later
  // PopPacket() still finds them.
  static size_t Queued() {
    std::unique_ptr<MVNPacket> p;
    std::vector<std::unique_ptr<MVNPacket>> taken;
    while (TheServerConnection.PopPacket(p)) taken.push_back(std::move(p));
    const size_t n = taken.size();
    for (auto& q : taken) TheServerConnection.PushPacket(std::move(q));
    return n;
  }
};

TEST_F(ReceiveCallback, ABlockTooShortForATypeIsDroppedInEveryMode) {
  SetPacketDispatcher(&ThrowingOnType9);
  const uint8_t block[3] = {0x00, 0x00, 0x00};
  for (int32_t mode : {ServerConnection::kDeliverToLogin, ServerConnection::kDeliverToGame}) {
    for (bool active : {true, false}) {
      TheServerConnection.SetDeliveryMode(mode);
      TheThreadControl.SetStarted(active);
      OnNetworkReceive(platform::SocketAddress(), block, sizeof block);
    }
  }
  EXPECT_EQ(Queued(), 0u);
  EXPECT_EQ(g_dispatched.load(), 0);
  EXPECT_TRUE(SentPackets().empty());
  EXPECT_TRUE(TheServerConnection.CheckRecent());  // never stamped
  // Had a short block stamped the time, 5000 ms would be silence, since the limit is 1500.
  clock->Advance(5000);
  EXPECT_TRUE(TheServerConnection.CheckRecent());
}

TEST_F(ReceiveCallback, LoginModeQueuesTheOpenedPacket) {
  TheServerConnection.SetDeliveryMode(ServerConnection::kDeliverToLogin);
  Deliver(Bytes{0x00, 0x42, 0x00, 0x01, 'x'});
  ASSERT_EQ(Queued(), 1u);
  std::unique_ptr<MVNPacket> p;
  ASSERT_TRUE(TheServerConnection.PopPacket(p));
  EXPECT_EQ(Bytes(p->Data().begin() + 4, p->Data().end()), (Bytes{0x00, 0x42, 0x00, 0x01, 'x'}));
}

TEST_F(ReceiveCallback, WhileTheWindowIsInactiveOnlyKeepAlivesAreAnswered) {
  SetPacketDispatcher(&ThrowingOnType9);
  TheServerConnection.SetDeliveryMode(ServerConnection::kDeliverToGame);
  TheThreadControl.SetStarted(false);
  Deliver(Bytes{0x00, 0x0A});
  // Five bytes follow the type, so the dispatcher could read its long and would count this packet;
  // a count of 0 shows it was not called.
  Deliver(Bytes{0x00, 0x09, 0x01, 0x02, 0x03, 0x04, 0x05});
  const auto sent = SentPackets();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Bytes(sent[0].bytes.begin() + 4, sent[0].bytes.end()), (Bytes{0x00, 0x0A}));
  EXPECT_EQ(g_dispatched.load(), 0);
  EXPECT_EQ(Queued(), 0u);
  // Stamped: heard from now on, so silence counts from here.
  clock->Advance(1500);
  EXPECT_TRUE(TheServerConnection.CheckRecent());
  clock->Advance(1);
  EXPECT_FALSE(TheServerConnection.CheckRecent());
}

TEST_F(ReceiveCallback, APacketTheDispatcherFailsOnIsTracedAndDroppedAndTheNextOneApplied) {
  TraceCapture trace;
  TheServerConnection.SetDeliveryMode(ServerConnection::kDeliverToGame);
  Deliver(Bytes{0x00, 0x1B});  // no dispatcher yet
  EXPECT_NE(trace.Text().find("packet 27 dropped: no dispatcher"), std::string::npos);

  SetPacketDispatcher(&ThrowingOnType9);
  Deliver(Bytes{0x00, 0x09});
  Deliver(Bytes{0x00, 0x0B});
  Deliver(Bytes{0x00, 0x1B});
  // Types 9 and 11 threw before the count, so the 1 is type 27 alone.
  EXPECT_EQ(g_dispatched.load(), 1);
  EXPECT_NE(trace.Text().find("packet 9 dropped: malformed"), std::string::npos);
  EXPECT_NE(trace.Text().find("packet 11 dropped: bad object"), std::string::npos);
  EXPECT_TRUE(SentPackets().empty());  // the game's keep-alives are the dispatcher's
}

}  // namespace
