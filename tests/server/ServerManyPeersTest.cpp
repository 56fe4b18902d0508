// The server among many peers, as an attacker on a shared network tries it:
// thousands of source ports, fragments that claim the largest packet,
// floods of logins and of bad packets. Real threads, the server in this
// process, the peers on the in-process loopback link (the server's answers
// to ports no one holds reach no other program), time on the manual clock:
// it moves once the threads wait for it, so the protocol's own pauses decide
// how long anything waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "net/CPacketTransport.h"
#include "net/ClientPackets.h"
#include "net/DatagramFormat.h"
#include "net/LoginPackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "net/PeerTable.h"
#include "net/SealAndSend.h"
#include "net/TransportLimits.h"
#include "platform/threads/Thread.h"
#include "platform/time/Clock.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "server/LoginService.h"
#include "tests/server/TestClient.h"
#include "tests/support/Eventually.h"
#include "tests/support/Flood.h"
#include "tests/support/ImpairedLink.h"
#include "tests/support/Sanitizers.h"

namespace {

using Bytes = std::vector<uint8_t>;
using platform::SocketAddress;
using testing_support::Eventually;

constexpr uint32_t kSecondLoopback = 0x7F000002u;  // 127.0.0.2: another address

// The datagram a client sends `packet` in: sealed, whole, reliable or not.
Bytes ClientDatagram(MVNPacket packet, uint32_t sequence, bool reliable = true) {
  packet.Seal();
  const Bytes& sealed = packet.Data();
  return datagram::Split(sealed.data(), static_cast<int32_t>(sealed.size()), reliable, sequence)
      .at(0);
}

// A client on its own address that records the manual time of each answer.
struct TimedClient {
  std::mutex mutex;
  std::vector<std::pair<uint32_t, MVNPacket>> received;
  CPacketTransport transport;  // last: its threads end before what they fill goes

  bool Open(const char* address, const SocketAddress& server) {
    if (!transport.Open(
            [this](SocketAddress, const uint8_t* bytes, int32_t length) {
              MVNPacket p;
              if (!p.SetBuffer(bytes, length)) return;
              (void)p.Unseal();  // the tests look at what came, sum or not
              std::lock_guard<std::mutex> lock(mutex);
              received.emplace_back(platform::NowMs(), p);
            },
            0, address))
      return false;
    transport.SetServerAddress(server);
    return true;
  }
  template <class Record>
  void Send(const SocketAddress& server, const Record& record) {
    MVNPacket p = BuildPacket(record);
    SealAndSend(transport, server, p);
  }
  size_t Count(uint16_t type) {
    std::lock_guard<std::mutex> lock(mutex);
    size_t n = 0;
    for (auto& [at, p] : received) n += p.GetType() == type;
    return n;
  }
  // The manual time of the first answer of `type`, if one came.
  std::optional<uint32_t> AnsweredAt(uint16_t type, MVNPacket* packet = nullptr) {
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& [at, p] : received)
      if (p.GetType() == type) {
        if (packet) *packet = p;
        return at;
      }
    return std::nullopt;
  }
  // The manual time of the last packet of `type`, if one came.
  std::optional<uint32_t> LastAt(uint16_t type) {
    std::lock_guard<std::mutex> lock(mutex);
    std::optional<uint32_t> last;
    for (auto& [at, p] : received)
      if (p.GetType() == type) last = at;
    return last;
  }
};

class ManyPeers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(accounts.Add("Guest", "hunter2"));
    accounts.SetPasswordCheck([this](const std::string&, std::string_view password) {
      ++checks;
      ++checking;
      if (const uint32_t ms = checkMs) platform::SleepMs(ms);
      --checking;
      return password == "hunter2";
    });
    server.SetLogSink([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex);
      log.push_back(line);
    });
    InstallLoginService(server, "Welcome", accounts);
    ASSERT_TRUE(server.Start());
    target = server.Address();
  }

  // The checks still waiting for manual time end before the server stops;
  // any left in the queue then take none.
  void TearDown() override {
    checkMs = 0;
    EXPECT_TRUE(clock->AdvanceUntil([&] { return checking == 0; }, 5));
    server.Stop();
  }

  CPacketTransport::Load Load() {
    CPacketTransport::Load load;
    server.InspectTransport([&](const CPacketTransport& t) { load = t.CurrentLoad(); });
    return load;
  }
  CPacketTransport::DropCounts Drops() {
    CPacketTransport::DropCounts drops;
    server.InspectTransport([&](const CPacketTransport& t) { drops = t.Drops(); });
    return drops;
  }
  size_t ReassemblyBytes() {
    size_t bytes = 0;
    server.InspectTransport([&](const CPacketTransport& t) { bytes = t.ReassemblyBytes(); });
    return bytes;
  }
  // What reached the server's socket was taken by its receive thread.
  bool Taken() { return link.QueuedAt(target.port) == 0; }
  // Nothing more happens in the server's transport until the clock moves.
  bool Settled() {
    bool settled = false;
    server.InspectTransport([&](const CPacketTransport& t) { settled = t.Settled(); });
    for (const CPacketTransport* c : clients) settled = settled && c->Settled();
    return settled && clock->AllSleepersParked();
  }
  // Moves the clock `stepMs` at a time, each step once the server's
  // transport has done what was due, until `done` holds.
  bool StepUntil(const std::function<bool()>& done, uint32_t stepMs,
                 uint32_t maxMs = 10 * 60 * 1000) {
    for (uint32_t passed = 0; !done(); passed += stepMs) {
      if (passed > maxMs) {
        const CPacketTransport::Load l = Load();
        ADD_FAILURE() << "still not done after " << passed << " ms of the clock, with " << l.peers
                      << " peers, " << server.PeerCount() << " records";
        return false;
      }
      if (!Eventually([&] { return Settled(); })) {
        ADD_FAILURE() << "the threads did not settle at " << platform::NowMs();
        return false;
      }
      clock->Advance(stepMs);
    }
    return true;
  }
  // Time moves on until the server has handled all that it took.
  void HandleAll() {
    ASSERT_TRUE(Eventually([&] { return Taken(); }));
    ASSERT_TRUE(StepUntil(
        [&] {
          const auto load = Load();
          Watch(load);
          return load.received == 0 && load.outgoing == 0 && load.delivery == 0;
        },
        CPacketTransport::kProcessPauseMs));
  }
  // The bounds that must hold at every look.
  void Watch(const CPacketTransport::Load& load) {
    mostPeers = std::max(mostPeers, load.peers);
    mostRecords = std::max(mostRecords, server.PeerCount());
    mostReassemblyBytes = std::max(mostReassemblyBytes, load.reassemblyBytesAll);
  }

  platform::ScopedManualClock clock{1000};
  testing_support::ImpairedLink link{1};
  platform::ScopedNetwork network{link};
  std::mutex mutex;
  std::vector<std::string> log;  // before the server: filled until its threads end
  AccountStore accounts;
  std::atomic<int> checks{0}, checking{0};
  std::atomic<uint32_t> checkMs{0};  // what a password check costs, in manual time
  GameServer server{{"127.0.0.1", 0}};
  SocketAddress target;
  size_t mostPeers = 0, mostRecords = 0, mostReassemblyBytes = 0;
  std::vector<const CPacketTransport*> clients;  // whose steps the clock waits for too
};

// 5,000 ports send one 12-byte datagram of 0xFF each, then 5,000 others one
// message-of-the-day request each (answered with a reliable packet that no
// one acknowledges). The peers never pass their bound, a login from another
// address is answered within 2 s, and all are forgotten once their answers
// are given up and the idle time has passed.
TEST_F(ManyPeers, ThousandsOfPortsNeverShutOutTheNextClient) {
  const Bytes garbage(12, 0xFF);
  testing_support::FreshPorts ports(link);
  int sent = 0;
  for (int n = 1; n <= 5000; ++n) {
    sent += ports.SendOnce(target, garbage.data(), garbage.size());
    if (n % 100 == 0) {
      ASSERT_TRUE(Eventually([&] { return Taken(); }));
    }
  }
  ASSERT_EQ(sent, 5000);
  HandleAll();
  EXPECT_EQ(Drops().malformed, 5000u);
  EXPECT_EQ(Load().peers, 0u);

  const Bytes request = ClientDatagram(BuildPacket(client_packets::MessageOfTheDayRequest{}), 7);
  sent = 0;
  for (int n = 1; n <= 5000; ++n) {
    sent += ports.SendOnce(target, request.data(), request.size());
    if (n % 100 == 0) HandleAll();
  }
  ASSERT_EQ(sent, 5000);
  HandleAll();
  EXPECT_EQ(mostPeers, TransportLimits::kPeers);  // the table was full

  TimedClient client;
  ASSERT_TRUE(client.Open("127.0.0.2", target));
  clients.push_back(&client.transport);
  const uint32_t asked = platform::NowMs();
  client.Send(target, client_packets::Login{"Guest", "hunter2", 7, 0});
  MVNPacket answer;
  ASSERT_TRUE(StepUntil(
      [&] {
        Watch(Load());
        return client.AnsweredAt(login_packets::LoginAnswer::kType).has_value();
      },
      5));
  const uint32_t answeredIn =
      *client.AnsweredAt(login_packets::LoginAnswer::kType, &answer) - asked;
  EXPECT_LE(answeredIn, 2000u);
  EXPECT_EQ(ReadPacket<login_packets::LoginAnswer>(answer).result,
            login_packets::LoginAnswer::kAccepted);
  const auto record = server.Peer({kSecondLoopback, client.transport.LocalAddress().port});
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->account, "Guest");

  // The client falls silent (it answers no keep-alive); the answers no one
  // took are given up (the login class resends for 20 s), and a minute of
  // silence later every peer is forgotten, the client's record with it.
  const uint32_t quiet = platform::NowMs();
  ASSERT_TRUE(StepUntil(
      [&] {
        const auto load = Load();
        Watch(load);
        return load.peers == 0 && server.PeerCount() == 0;
      },
      250));
  EXPECT_GE(platform::NowMs() - quiet, PeerTable::kIdleMs);
  // The keep-alives to the client went on through the silence, one a second
  // of the clock as long as the machine keeps up (a round that runs while the
  // clock moves on is skipped, as on a slow or a sanitized build), up to the
  // end of its record, and stopped with it (the last one sent has arrived a
  // second later).
  const uint32_t gone = platform::NowMs();
  ASSERT_TRUE(StepUntil([&] { return platform::NowMs() - gone >= 1000; }, 250));
  const size_t keepAlives = client.Count(GameServer::kKeepAlive);
  EXPECT_GT(keepAlives, PeerTable::kIdleMs / GameServer::kKeepAliveSilenceMs / 2);
  const std::optional<uint32_t> lastKeepAlive = client.LastAt(GameServer::kKeepAlive);
  ASSERT_TRUE(lastKeepAlive.has_value());
  EXPECT_GE(*lastKeepAlive + 5 * GameServer::kKeepAliveSilenceMs, gone);
  ASSERT_TRUE(StepUntil([&] { return platform::NowMs() - gone >= 6000; }, 250));
  EXPECT_EQ(client.Count(GameServer::kKeepAlive), keepAlives);
  EXPECT_LE(mostPeers, TransportLimits::kPeers);
  EXPECT_LE(mostRecords, TransportLimits::kPeers);
  std::printf("login answered %u ms after 10,000 ports; peers forgotten %u ms after the last\n",
              answeredIn, platform::NowMs() - quiet);
}

// 2,000 ports send 16 first fragments each, every one claiming a packet of
// 0xFFFF bytes: what they hold together stays under the transport's bound,
// and so does the memory the process takes; it all goes when they expire,
// back to the system.
TEST_F(ManyPeers, FragmentsClaimingTheLargestPacketStayUnderTheBound) {
  const size_t residentBefore = testing_support::ResidentBytes();
  Bytes fragment = {0x00, 0x06, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
  fragment.resize(1024, 0x5A);
  int sent = 0;
  testing_support::FreshPorts ports(link);
  for (int port = 1; port <= 2000; ++port) {
    auto socket = ports.Open();
    ASSERT_NE(socket, nullptr);
    for (uint32_t g = 0; g < 16; ++g) {
      const uint32_t group = 100 + g * 70;
      for (int i = 0; i < 4; ++i) {
        fragment[4 + i] = static_cast<uint8_t>(group >> (8 * i));
        fragment[8 + i] = static_cast<uint8_t>(group >> (8 * i));
      }
      sent += socket->SendTo(target, fragment.data(), fragment.size()) == 0;
    }
    socket.reset();
    if (port % 8 == 0) HandleAll();
  }
  HandleAll();
  ASSERT_EQ(sent, 32000);
  const size_t grown =
      testing_support::ResidentBytes() - std::min(residentBefore, testing_support::ResidentBytes());
  EXPECT_LE(mostReassemblyBytes, TransportLimits::kReassemblyBytesAll);
  EXPECT_GT(mostReassemblyBytes, TransportLimits::kReassemblyBytesAll / 2);
  size_t dropped = 0;
  server.InspectTransport([&](const CPacketTransport& t) { dropped = t.ReassembliesDropped(); });
  EXPECT_GT(dropped, 0u);
  // A sanitizer's shadow memory and quarantine make resident memory no measure.
  if (!testing_support::kUnderAddressSanitizer && !testing_support::kUnderThreadSanitizer) {
    EXPECT_LT(grown, size_t{32} << 20);
  }
  ASSERT_TRUE(StepUntil([&] { return ReassemblyBytes() == 0; }, 250));
  // Once they have ended, their memory goes back to the system; the peers
  // that sent them are still known until their idle time has passed, and
  // then theirs goes back too.
  const auto left = [&] {
    return testing_support::ResidentBytes() -
           std::min(residentBefore, testing_support::ResidentBytes());
  };
  const bool measurable =
      !testing_support::kUnderAddressSanitizer && !testing_support::kUnderThreadSanitizer;
  if (measurable) {
    EXPECT_TRUE(
        StepUntil([&] { return left() < TransportLimits::kReassemblyBytesAll; }, 250, 10000))
        << left() / 1024 << " KB more than before are still resident";
  }
  const size_t leftOnceEnded = left();
  ASSERT_TRUE(StepUntil([&] { return Load().peers == 0; }, 250));
  if (measurable) {
    EXPECT_TRUE(StepUntil([&] { return left() < size_t{2} << 20; }, 250, 10000))
        << left() / 1024 << " KB more than before are still resident";
  }
  std::printf(
      "%d first fragments: at most %zu KB held, resident memory grew by %zu KB; "
      "%zu KB of it still resident once they ended, %zu KB once their peers went\n",
      sent, mostReassemblyBytes / 1024, grown / 1024, leftOnceEnded / 1024, left() / 1024);
}

// 300 wrong-password logins from 300 ports of one address within 0.1 s, each
// check costing 90 ms: a right login from another address is answered within
// 2 s and a message-of-the-day request within 0.5 s; the logins past the
// limits are answered "try again" at once and summed up in the log.
TEST_F(ManyPeers, AFloodOfLoginsNeitherStallsTheServerNorShutsOutAnotherAddress) {
  checkMs = 90;
  std::vector<std::unique_ptr<platform::DatagramSocket>> attackers;
  for (int i = 0; i < 300; ++i) {
    attackers.push_back(link.OpenDatagramSocket());
    ASSERT_EQ(attackers.back()->Bind(platform::kLoopbackAddress, 0), 0);
  }
  TimedClient right, motd;
  ASSERT_TRUE(right.Open("127.0.0.2", target));
  ASSERT_TRUE(motd.Open("127.0.0.3", target));
  clients = {&right.transport, &motd.transport};
  const Bytes wrong = ClientDatagram(BuildPacket(client_packets::Login{"Guest", "wrong", 7, 0}), 3);
  const uint32_t start = platform::NowMs();
  uint32_t rightAsked = 0, motdAsked = 0;
  for (int batch = 0; batch < 10; ++batch) {
    for (int i = 0; i < 30; ++i)
      (void)attackers[static_cast<size_t>(batch * 30 + i)]->SendTo(target, wrong.data(),
                                                                   wrong.size());  // a flood
    if (batch == 5) {
      rightAsked = motdAsked = platform::NowMs();
      right.Send(target, client_packets::Login{"Guest", "hunter2", 7, 0});
      motd.Send(target, client_packets::MessageOfTheDayRequest{});
    }
    ASSERT_TRUE(Eventually([&] { return Taken(); }));
    const uint32_t next = start + 10 * static_cast<uint32_t>(batch + 1);
    ASSERT_TRUE(StepUntil([&] { return platform::NowMs() >= next; }, 5));
  }
  ASSERT_TRUE(StepUntil(
      [&] {
        return right.AnsweredAt(login_packets::LoginAnswer::kType) &&
               motd.AnsweredAt(login_packets::MessageOfTheDay::kType);
      },
      5));
  MVNPacket answer;
  const uint32_t rightIn =
      *right.AnsweredAt(login_packets::LoginAnswer::kType, &answer) - rightAsked;
  const uint32_t motdIn = *motd.AnsweredAt(login_packets::MessageOfTheDay::kType) - motdAsked;
  EXPECT_LE(rightIn, 2000u);
  EXPECT_LE(motdIn, 500u);
  EXPECT_EQ(ReadPacket<login_packets::LoginAnswer>(answer).result,
            login_packets::LoginAnswer::kAccepted);
  // At most a few of one address's logins were ever checked.
  EXPECT_LT(checks.load(), 40);
  ASSERT_TRUE(StepUntil(
      [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return std::any_of(log.begin(), log.end(), [](const std::string& l) {
          return l.find("logins answered \"try again\" while busy") != std::string::npos;
        });
      },
      100));
  std::printf("right login answered in %u ms, message of the day in %u ms, %d checks\n", rightIn,
              motdIn, checks.load());
}

// 10,000 packets with a checksum mismatch or without their layout, from a few
// ports: no line of their own, one summary a second at most, every packet in
// the sums.
TEST_F(ManyPeers, AFloodOfBadPacketsIsSummedUpOnceASecondAtMost) {
  MVNPacket mismatch;
  mismatch.AddWord(27);  // no handler: nothing answers it
  mismatch.AddWord(1);
  mismatch.Seal();
  Bytes damaged = mismatch.Data();
  damaged[2] ^= 0x55;  // the checksum
  MVNPacket shortLogin;
  shortLogin.AddWord(client_packets::Login::kType);
  shortLogin.AddByte(20);  // a name of 20 bytes that are not there
  Bytes malformed = ClientDatagram(shortLogin, 0, false);
  Bytes mismatched =
      datagram::Split(damaged.data(), static_cast<int32_t>(damaged.size()), false, 0).at(0);
  std::vector<std::unique_ptr<platform::DatagramSocket>> senders;
  for (int i = 0; i < 10; ++i) {
    senders.push_back(link.OpenDatagramSocket());
    ASSERT_EQ(senders.back()->Bind(platform::kLoopbackAddress, 0), 0);
  }
  const size_t linesBefore = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    return log.size();
  }();
  const uint32_t start = platform::NowMs();
  for (uint32_t n = 0; n < 10000; ++n) {
    Bytes& d = n % 2 ? mismatched : malformed;
    for (int i = 0; i < 4; ++i) d[4 + i] = static_cast<uint8_t>((n + 1) >> (8 * i));  // sequence
    (void)senders[n % 10]->SendTo(target, d.data(), d.size());  // a flood: losses are its matter
    if (n % 100 == 99) HandleAll();
  }
  uint64_t summed = 0;
  std::vector<std::string> lines;
  ASSERT_TRUE(StepUntil(
      [&] {
        std::lock_guard<std::mutex> lock(mutex);
        lines.assign(log.begin() + static_cast<std::ptrdiff_t>(linesBefore), log.end());
        summed = 0;
        const std::regex count("(\\d+) (type 14 malformed|with a checksum mismatch)");
        for (const std::string& l : lines)
          for (std::sregex_iterator m(l.begin(), l.end(), count), end; m != end; ++m)
            summed += std::stoull((*m)[1]);
        return summed >= 10000;
      },
      100));
  EXPECT_EQ(summed, 10000u);
  const uint32_t seconds = (platform::NowMs() - start) / 1000;
  EXPECT_LE(lines.size(), seconds + 1);
  for (const std::string& l : lines) EXPECT_EQ(l.rfind("summed up: ", 0), 0u) << l;
}

}  // namespace
