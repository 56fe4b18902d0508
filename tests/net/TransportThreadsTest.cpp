// The transport with its five threads, under the manual clock, over the
// in-process link.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/TraceLog.h"
#include "net/CPacketTransport.h"
#include "net/MVNPacket.h"
#include "net/ServerConnection.h"
#include "platform/time/Clock.h"
#include "tests/support/Eventually.h"
#include "tests/support/ImpairedLink.h"
#include "tests/support/TempGameFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using platform::SocketAddress;

constexpr uint16_t kServerPort = 11677;

Bytes Ack(uint32_t sequence) {
  return {0x00,
          0x01,
          0x00,
          0x00,
          static_cast<uint8_t>(sequence),
          static_cast<uint8_t>(sequence >> 8),
          static_cast<uint8_t>(sequence >> 16),
          static_cast<uint8_t>(sequence >> 24),
          0,
          0,
          0,
          0};
}

uint32_t SequenceOf(const Bytes& d) {
  return d[4] | (d[5] << 8) | (d[6] << 16) | (static_cast<uint32_t>(d[7]) << 24);
}

using testing_support::Eventually;

class TransportThreads : public ::testing::Test {
 protected:
  TransportThreads() : network_(link_) {}

  void SetUp() override {
    server_ = link_.OpenDatagramSocket();
    ASSERT_EQ(server_->Bind(platform::kLoopbackAddress, kServerPort), 0);
    connection_.SetHost("127.0.0.1");
    connection_.SetPort(kServerPort);
  }

  void Connect(CPacketTransport::DeliveryCallback callback = {}) {
    if (!callback) callback = [](SocketAddress, const uint8_t*, int32_t) {};
    ASSERT_TRUE(connection_.Connect(std::move(callback)));
    ASSERT_TRUE(Eventually([&] { return Settled(); }));
  }

  // Nothing more happens on the client until the clock moves: what reached
  // its socket is taken (what waits at the server socket is the test's to read).
  bool Settled() {
    CPacketTransport* t = connection_.Transport();
    return !t || (link_.QueuedAt(t->LocalAddress().port) == 0 && t->Settled());
  }

  // Lets `ms` of manual time pass in steps, the threads settling before each.
  void Run(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 25) {
      ASSERT_TRUE(Eventually([&] { return Settled(); }));
      clock_->Advance(25);
    }
    ASSERT_TRUE(Eventually([&] { return Settled(); }));
  }

  // What reached the server; waits up to `realWaitMs` for the first datagram.
  std::vector<Bytes> AtServer(uint32_t realWaitMs = 0) {
    std::vector<Bytes> got;
    uint8_t buffer[2048];
    platform::SocketAddress from;
    for (;;) {
      const auto r =
          server_->ReceiveFrom(buffer, sizeof buffer, &from, got.empty() ? realWaitMs : 0);
      if (r.error != 0) break;
      client_ = from;
      got.emplace_back(buffer, buffer + r.bytes);
    }
    return got;
  }

  void SendPacketOfType(uint16_t type) {
    MVNPacket p;
    p.AddWord(type);
    p.AddLong(0x01020304);
    connection_.SendPacket(p);
  }

  testing_support::TempGameFolder folder_;
  platform::ScopedManualClock clock_{5000};
  testing_support::ImpairedLink link_{42};
  platform::ScopedNetwork network_;
  std::unique_ptr<platform::DatagramSocket> server_;
  SocketAddress client_;
  ServerConnection connection_;
};

TEST_F(TransportThreads, NeverAcknowledgedFastPacketGoesOutFifteenTimesAndIsLogged) {
  Connect();
  SendPacketOfType(11);
  size_t sends = 0;
  uint32_t firstSeen = 0, lastSeen = 0;
  for (uint32_t t = 0; t < 10000; t += 25) {
    Run(25);
    const size_t got = AtServer().size();
    if (got && !sends) firstSeen = t;
    if (got) lastSeen = t;
    sends += got;
  }
  EXPECT_EQ(sends, 15u);
  // Fourteen resends, each 500 to 625 ms after the last.
  EXPECT_GE(lastSeen - firstSeen, 14u * 500 - 25);
  EXPECT_LE(lastSeen - firstSeen, 14u * 625 + 25);
  EXPECT_FALSE(folder_.HostFileExists("PacketLost.Log"));
  connection_.Close();
  EXPECT_EQ(folder_.ReadHostFile("PacketLost.Log"), "Lost Packet 11.\r\n");
}

TEST_F(TransportThreads, AcknowledgedPacketGoesOutOnce) {
  Connect();
  SendPacketOfType(13);  // medium class
  Run(100);
  auto got = AtServer(2000);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0][1], 0x02);  // reliable
  EXPECT_EQ(server_->SendTo(client_, Ack(SequenceOf(got[0])).data(), 12),
            platform::socket_error::kOk);
  // The acknowledgement is taken before the 500 ms resend comes due, however
  // slowly the machine lets the receive thread run.
  for (int step = 0; step < 16; ++step) {
    if (Eventually([&] { return connection_.Transport()->ResendListSize() == 0; }, 200)) break;
    Run(25);
  }
  ASSERT_EQ(connection_.Transport()->ResendListSize(), 0u);
  Run(10000);
  EXPECT_TRUE(AtServer().empty());
  connection_.Close();
  EXPECT_EQ(folder_.ReadHostFile("PacketLost.Log"), "");
}

TEST_F(TransportThreads, OncePacketsAreNotResent) {
  Connect();
  for (uint16_t type : {0, 9, 10, 90}) SendPacketOfType(type);
  Run(5000);
  auto got = AtServer(2000);
  while (got.size() < 4) {
    auto more = AtServer(2000);
    if (more.empty()) break;
    got.insert(got.end(), more.begin(), more.end());
  }
  ASSERT_EQ(got.size(), 4u);
  for (const Bytes& d : got) EXPECT_EQ(d[1], 0x00);
}

TEST_F(TransportThreads, DestroyingWhileEveryThreadWaitsReturnsAtOnce) {
  Connect();
  // The manual clock stands still: only wake-ups can end the waits.
  std::atomic<bool> closed{false};
  std::thread closer([&] {
    connection_.Close();
    closed = true;
  });
  EXPECT_TRUE(Eventually([&] { return closed.load(); })) << "a thread waits for manual time";
  if (!closed) clock_->Advance(60000);  // frees the stuck thread, so the test can end
  closer.join();
  EXPECT_FALSE(connection_.IsConnected());
}

// After a quiet spell the processing and resend threads wait for work, not
// for their time; once woken they still keep to their pauses, which end
// every 15 ms from the start, so a packet waits as long as it always did.
TEST_F(TransportThreads, AfterAQuietSpellAPacketGoesOutWhereThePausesEnd) {
  Connect();
  auto step = [&] {
    clock_->Advance(1);
    ASSERT_TRUE(Eventually([&] { return Settled(); }));
  };
  for (int ms = 0; ms < 500; ++ms) step();
  ASSERT_EQ(clock_->NowMs(), 5500u);
  SendPacketOfType(10);
  uint32_t seenAt = 0;
  for (int ms = 0; ms < 30 && !seenAt; ++ms) {
    if (!AtServer().empty()) seenAt = clock_->NowMs();
    step();
  }
  EXPECT_EQ(seenAt, 5510u);  // the end of the pause begun at 5000 + 15 * 33

  // A reliable one is resent at the resend rounds, every 125 ms from the start.
  SendPacketOfType(11);
  std::vector<uint32_t> sends;
  for (int ms = 0; ms < 1200; ++ms) {
    if (!AtServer().empty()) sends.push_back(clock_->NowMs());
    step();
  }
  ASSERT_EQ(sends.size(), 3u);
  EXPECT_EQ(sends[0], 5525u);
  EXPECT_EQ(sends[1], 6125u);  // due at 6025, found by the round of 5000 + 125 * 9
  EXPECT_EQ(sends[2], 6625u);
  connection_.Close();
}

TEST_F(TransportThreads, DestroyingWhileThreadsWaitForWorkReturnsAtOnce) {
  Connect();
  Run(1000);
  const auto start = std::chrono::steady_clock::now();
  connection_.Close();
  const auto took = std::chrono::steady_clock::now() - start;
  // The manual clock stands still, so a thread that no wake-up reaches never
  // ends: the close gives it 5 s of real time, then leaves it. Woken threads
  // end well inside that however loaded the machine.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 5000);
}

TEST_F(TransportThreads, ClosingFromThePacketThreadReturns) {
  std::atomic<bool> closed{false};
  Connect([&](SocketAddress, const uint8_t*, int32_t) {
    connection_.Close();
    closed = true;
  });
  SendPacketOfType(10);
  Run(50);
  ASSERT_EQ(AtServer(2000).size(), 1u);
  const Bytes data = {0x00, 0x00, 0x12, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10};
  EXPECT_EQ(server_->SendTo(client_, data.data(), data.size()), platform::socket_error::kOk);
  EXPECT_TRUE(clock_->AdvanceUntil([&] { return closed.load(); }, 15));
  EXPECT_FALSE(connection_.IsConnected());
  SendPacketOfType(10);  // a closed connection sends nothing
  EXPECT_TRUE(AtServer().empty());
}

TEST_F(TransportThreads, APacketWhoseHandlerThrowsIsDroppedAndTheNextStillArrives) {
  std::mutex mutex;
  std::vector<int> handled;
  TraceCapture trace;
  Connect([&](SocketAddress, const uint8_t* bytes, int32_t) {
    const int n = bytes[0];
    if (n == 1) throw MVNPacketException(MVNPacketException::kReadPastEnd);
    if (n == 2) throw std::runtime_error("bad packet");
    if (n == 3) throw 3;
    std::lock_guard<std::mutex> lock(mutex);
    handled.push_back(n);
  });
  SendPacketOfType(10);
  Run(50);
  ASSERT_EQ(AtServer(2000).size(), 1u);
  for (uint8_t n = 1; n <= 4; ++n) {
    const Bytes data = {0x00, 0x00, 0x0E, 0x00, static_cast<uint8_t>(100 + n), 0, 0, 0, 0, 0,
                        0,    0,    n,    0};
    (void)server_->SendTo(client_, data.data(),
                          data.size());  // what a flood loses is the test's matter
  }
  EXPECT_TRUE(clock_->AdvanceUntil(
      [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return !handled.empty();
      },
      15));
  EXPECT_EQ(handled, std::vector<int>{4});
  const std::string text = trace.Text();
  size_t errors = 0;
  for (size_t at = text.find("* ERR = "); at != std::string::npos;
       at = text.find("* ERR = ", at + 1))
    ++errors;
  EXPECT_EQ(errors, 3u);
}

// Two transports with all their threads over a link that loses, repeats and
// reorders a quarter of the datagrams each way; the resends run on manual time.
TEST(TransportsOverImpairedLink, ThousandPacketsArriveExactlyOnceAndIntact) {
  testing_support::TempGameFolder folder;
  platform::ScopedManualClock clock(0xFFFF0000u);  // the run crosses the clock's wrap
  testing_support::ImpairedLink link(20261215);
  platform::ScopedNetwork network(link);
  link.SetImpairment({0.25, 0.25, 0.25, 0.0});

  constexpr int kPerSide = 500;
  std::vector<Bytes> sent[2];
  uint32_t sizeSeed = 7;
  for (int s = 0; s < 2; ++s) {
    for (int id = 0; id < kPerSide; ++id) {
      sizeSeed = sizeSeed * 1103515245u + 12345u;
      Bytes b(2 + (sizeSeed >> 8) % 4999);
      for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 31 + id + s);
      b[0] = static_cast<uint8_t>(id);
      b[1] = static_cast<uint8_t>(id >> 8);
      sent[s].push_back(std::move(b));
    }
  }
  std::mutex mutex;
  std::map<std::pair<int, int>, int> copies;
  int damaged = 0;
  auto side = std::make_unique<CPacketTransport[]>(2);
  SocketAddress address[2];
  for (int s = 0; s < 2; ++s) {
    ASSERT_EQ(side[s].Open(
                  [&, s](SocketAddress, const uint8_t* bytes, int32_t length) {
                    const int from = 1 - s;
                    const int id = bytes[0] | (bytes[1] << 8);
                    std::lock_guard<std::mutex> lock(mutex);
                    ++copies[{from, id}];
                    const Bytes& original = sent[from].at(static_cast<size_t>(id));
                    // Reassembled packets carry zero bytes after the packet.
                    if (length < static_cast<int32_t>(original.size()) ||
                        !std::equal(original.begin(), original.end(), bytes))
                      ++damaged;
                  },
                  0, "127.0.0.1"),
              1);
    address[s] = side[s].LocalAddress();
  }
  side[0].SetServerAddress(address[1]);
  side[1].SetServerAddress(address[0]);
  for (int id = 0; id < kPerSide; ++id)
    for (int s = 0; s < 2; ++s)
      side[s].Send(address[1 - s], sent[s][static_cast<size_t>(id)].data(),
                   static_cast<int32_t>(sent[s][static_cast<size_t>(id)].size()), 500, 30);

  auto arrived = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    return copies.size();
  };
  uint32_t manual = 0;
  constexpr uint32_t kStepMs = 40;
  // Time moves only once both sides have done what is due at the current time.
  auto settled = [&] { return link.Queued() == 0 && side[0].Settled() && side[1].Settled(); };
  auto idle = [&] { return side[0].PendingWork() == 0 && side[1].PendingWork() == 0; };
  // On until every packet arrived and what is still queued (a copy, an
  // acknowledgement) has gone its way: queued work waits for its pause.
  for (;;) {
    ASSERT_TRUE(Eventually(settled));
    if ((arrived() == 2u * kPerSide && idle()) || manual >= 3600000) break;
    clock->Advance(kStepMs);
    manual += kStepMs;
    if (manual % (10 * kStepMs) == 0) link.ReleaseHeld();
  }
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(copies.size(), 2u * kPerSide);
  for (int s = 0; s < 2; ++s)
    for (int id = 0; id < kPerSide; ++id)
      if (!copies.count({s, id}))
        ADD_FAILURE() << "missing " << s << "/" << id << " of "
                      << sent[s][static_cast<size_t>(id)].size();
  for (const auto& [key, n] : copies) EXPECT_EQ(n, 1) << key.first << "/" << key.second;
  EXPECT_EQ(damaged, 0);
  const auto counts = link.GetCounts();
  EXPECT_GT(counts.lost, counts.sent / 5);
  EXPECT_GT(counts.duplicated, counts.sent / 6);
  EXPECT_EQ(side[0].DiscardedReassemblies() + side[1].DiscardedReassemblies(), 0u);
}

}  // namespace
