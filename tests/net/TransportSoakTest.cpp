// A long session at scale: 100,000 packets each way between a client and a
// server transport over a link that loses, repeats and delays datagrams,
// driven through the transports' single steps under the manual clock. The
// link records the fate of every datagram, so the test knows which packets
// must arrive.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/LogFile.h"
#include "net/CPacketTransport.h"
#include "net/DatagramFormat.h"
#include "net/MVNPacket.h"
#include "net/PacketLists.h"
#include "net/ResendClass.h"
#include "net/SealAndSend.h"
#include "net/TransportLimits.h"
#include "platform/time/Clock.h"
#include "tests/support/ImpairedLink.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/TempGameFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using platform::SocketAddress;

// Each way. The sanitizers check the same paths over a tenth of them: at
// their speed the whole session would take minutes.
constexpr int kPackets =
    testing_support::kUnderThreadSanitizer || testing_support::kUnderAddressSanitizer ? 10000
                                                                                      : 100000;
constexpr uint32_t kStepMs = 25;
constexpr uint32_t kRoundMs = 125;

// One type of each resend class.
struct Kind {
  uint16_t type;
  const char* name;
};
constexpr std::array<Kind, 4> kKinds = {
    {{10, "once"}, {11, "fast"}, {27, "medium"}, {66, "login"}}};

// The plain packet `id` of side `side`: its type, its id, then bytes that
// depend on both.
struct PacketPlan {
  uint16_t type;
  uint16_t size;  // 10 to 5000 bytes, seal header included
};

MVNPacket MakePacket(int side, uint32_t id, const PacketPlan& plan) {
  Bytes b(plan.size);
  const uint8_t head[6] = {static_cast<uint8_t>(plan.type >> 8), static_cast<uint8_t>(plan.type),
                           static_cast<uint8_t>(id >> 24),       static_cast<uint8_t>(id >> 16),
                           static_cast<uint8_t>(id >> 8),        static_cast<uint8_t>(id)};
  std::copy(head, head + 6, b.begin() + 4);
  // Byte i is 7 (i + shift) mod 256, the shift drawn from side and id: one
  // copy out of a long ramp.
  static const Bytes ramp = [] {
    Bytes r(256 + 5000);
    for (size_t k = 0; k < r.size(); ++k) r[k] = static_cast<uint8_t>(k * 7);
    return r;
  }();
  const size_t shift = (id * 13 + static_cast<uint32_t>(side) * 101 + 10) % 256;
  if (b.size() > 10)
    std::copy(ramp.begin() + shift, ramp.begin() + shift + (b.size() - 10), b.begin() + 10);
  MVNPacket p;
  EXPECT_TRUE(p.SetBuffer(b.data(), plan.size));
  return p;
}

// The word the sender logs for a lost datagram: its bytes opened as a packet
// (the first six are all the word depends on).
uint16_t LostWord(const uint8_t* datagram, size_t size) {
  MVNPacket p;
  // As the sender's log does: a piece too short for a type gives 0, and the
  // sum is not looked at.
  (void)p.SetBuffer(datagram + datagram::kHeaderSize,
                    std::min(static_cast<int32_t>(size) - datagram::kHeaderSize, 6));
  (void)p.Unseal();
  return p.GetType();
}

class CapturedLog : public LogFile {
 public:
  void Write(uint32_t, const std::string& text) override { lines.push_back(text); }
  std::vector<std::string> lines;
};

// What the test knows of one packet sent.
struct Sent {
  uint32_t firstSequence = 0;
  int datagrams = 0;
  int kind = 0;
  int delivered = 0;
};

// What the link's record says of one datagram (by its sequence number).
struct Carried {
  uint8_t sends = 0;
  bool arrived = false;
  uint16_t lostWord = 0;
};

TEST(TransportSoak, AHundredThousandPacketsEachWayArriveAsTheLinkAllows) {
  testing_support::TempGameFolder folder;
  platform::ScopedManualClock clock(0xFF000000u);  // the session crosses the clock's wrap
  testing_support::ImpairedLink link(20261216);
  platform::ScopedNetwork network(link);
  link.SetImpairment({0.30, 0.25, 0.0, 0.0, 500});

  std::mt19937 plans(43);
  std::vector<PacketPlan> plan[2];
  for (auto& side : plan) {
    side.resize(kPackets);
    for (PacketPlan& p : side) {
      p.type = kKinds[plans() % kKinds.size()].type;
      p.size = static_cast<uint16_t>(10 + plans() % 4991);
    }
  }

  std::vector<Sent> sent[2];
  int notSent = 0;               // delivered packets that were never sent
  int damaged = 0;               // delivered packets whose bytes differ
  std::vector<Carried> carried;  // by sequence - firstSequence
  const uint32_t base = CPacketTransport::PeekNextSequence();
  auto carriedOf = [&](uint32_t sequence) -> Carried& {
    const size_t at = sequence - base;
    if (at >= carried.size()) carried.resize(at + 1024);
    return carried[at];
  };
  link.SetRecorder([&](const testing_support::ImpairedLink::Fate& fate) {
    const DatagramHeader h = DatagramHeader::Read(fate.bytes);
    if (h.Flags() & DatagramHeader::kAcknowledgement) return;
    Carried& c = carriedOf(h.sequence);
    if (c.sends++ == 0) c.lostWord = LostWord(fate.bytes, fate.size);
    c.arrived = c.arrived || fate.copies > 0;
  });

  CPacketTransport side[2];  // 0 the client, 1 the server
  for (int s = 0; s < 2; ++s) {
    ASSERT_EQ(side[s].OpenSocket(
                  [&, s](SocketAddress, const uint8_t* bytes, int32_t length) {
                    const int from = 1 - s;
                    MVNPacket p;
                    uint32_t id = 0;
                    if (!p.SetBuffer(bytes, length) || !p.Unseal()) {
                      ++damaged;
                      return;
                    }
                    p.Seek(2, 0);
                    p.GetLong(id);
                    if (id >= sent[from].size()) {
                      ++notSent;
                      return;
                    }
                    ++sent[from][id].delivered;
                    // The packet, then the zero bytes its sender filled it with.
                    const PacketPlan& planned = plan[from][id];
                    Bytes want = MakePacket(from, id, planned).Data();
                    want.resize(static_cast<size_t>(datagram::PaddedPacketSize(planned.size)), 0);
                    if (length != static_cast<int32_t>(want.size()) ||
                        !std::equal(want.begin() + 4, want.end(), p.Data().begin() + 4))
                      ++damaged;
                  },
                  0, nullptr),
              1);
  }
  const SocketAddress address[2] = {{platform::kLoopbackAddress, side[0].LocalAddress().port},
                                    {platform::kLoopbackAddress, side[1].LocalAddress().port}};
  side[0].SetServerAddress(address[1]);
  side[1].AcceptAnyPeer();

  CapturedLog lost[2];
  size_t largest[8] = {};
  bool withinBounds = true;
  auto checkBounds = [&](const CPacketTransport& t) {
    const CPacketTransport::Load l = t.CurrentLoad();
    const size_t now[8] = {l.outgoing,   l.received,      l.send,       l.delivery,
                           l.resendList, l.resendWaiting, l.reassembly, l.reassemblyBytes};
    for (int i = 0; i < 8; ++i) largest[i] = std::max(largest[i], now[i]);
    withinBounds = withinBounds && l.resendList <= PacketLists::kResendLimit &&
                   std::max({l.outgoing, l.received, l.send, l.delivery}) <=
                       TransportLimits::kQueuePerAddress &&
                   l.resendWaiting <= TransportLimits::kResendWaiting &&
                   l.reassembly <= TransportLimits::kReassembly &&
                   l.reassemblyBytes <= TransportLimits::kReassemblyBytes;
  };

  uint32_t elapsed = 0;
  for (;;) {
    bool done = true;
    for (int s = 0; s < 2; ++s) {
      CPacketTransport& t = side[s];
      // Next packets in order; a reliable one waits until all its datagrams
      // find a place in the resend list.
      while (sent[s].size() < kPackets) {
        const uint32_t id = static_cast<uint32_t>(sent[s].size());
        MVNPacket packet = MakePacket(s, id, plan[s][id]);
        const int32_t size = datagram::PaddedPacketSize(plan[s][id].size);
        const int count = datagram::DatagramCount(size);
        const bool reliable = ResendClass::ForType(plan[s][id].type).retries > 0;
        if (reliable && t.ResendListSize() + static_cast<size_t>(count) > PacketLists::kResendLimit)
          break;
        Sent record;
        record.firstSequence = CPacketTransport::PeekNextSequence();
        record.datagrams = count;
        for (int k = 0; k < static_cast<int>(kKinds.size()); ++k)
          if (kKinds[static_cast<size_t>(k)].type == plan[s][id].type) record.kind = k;
        sent[s].push_back(record);
        SealAndSend(t, address[1 - s], packet);
        t.ProcessOutgoing();
      }
      done = done && sent[s].size() == kPackets && t.ResendListSize() == 0;
    }
    // Each side's steps until nothing more happens at this time.
    for (bool busy = true; busy;) {
      busy = false;
      for (CPacketTransport& t : side) {
        int received = 0;
        while (t.ReceiveOne(0)) ++received;
        checkBounds(t);
        for (int i = 0; i < received; ++i) t.ProcessReceived();
        checkBounds(t);
        while (t.SendOne()) busy = true;
        while (t.DeliverOne()) busy = true;
        busy = busy || received > 0;
      }
    }
    if (done && link.InFlight() == 0) break;
    clock->Advance(kStepMs);
    elapsed += kStepMs;
    if (elapsed % kRoundMs == 0)
      for (int s = 0; s < 2; ++s) side[s].ResendRound(lost[s]);
    ASSERT_LT(elapsed, 400u * 3600 * 1000) << "the session does not end";
  }

  EXPECT_TRUE(withinBounds);
  EXPECT_EQ(notSent, 0);
  EXPECT_EQ(damaged, 0);
  const int sends[4] = {1, 15, 8, 11};
  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE(s == 0 ? "from the client" : "from the server");
    std::map<std::string, int> logged;
    for (const std::string& line : lost[s].lines) ++logged[line];
    int delivered[4] = {}, missing[4] = {}, total[4] = {}, wrong = 0, twice = 0, unlogged = 0;
    double expectedMissing[4] = {};
    for (const Sent& p : sent[s]) {
      bool mustArrive = true;
      bool unlost = false;  // for a lost reliable packet: one of its datagrams given up unheard
      for (int i = 0; i < p.datagrams; ++i) {
        const Carried& c = carriedOf(p.firstSequence + static_cast<uint32_t>(i));
        if (c.sends > sends[p.kind]) ++wrong;
        if (c.arrived) continue;
        mustArrive = false;
        if (p.kind == 0) continue;
        auto line = logged.find("Lost Packet " + std::to_string(c.lostWord) + ".\r\n");
        if (line != logged.end() && line->second > 0) {
          --line->second;
          unlost = true;
        }
      }
      ++total[p.kind];
      if (p.delivered > 1) ++twice;
      if (p.delivered != (mustArrive ? 1 : 0)) ++wrong;
      (p.delivered ? delivered : missing)[p.kind] += 1;
      if (!mustArrive && p.kind != 0 && !unlost) ++unlogged;
      const double lossPerDatagram = p.kind == 0 ? 0.3 : std::pow(0.3, sends[p.kind]);
      expectedMissing[p.kind] += 1 - std::pow(1 - lossPerDatagram, p.datagrams);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(twice, 0);
    EXPECT_EQ(unlogged, 0);
    for (size_t k = 0; k < kKinds.size(); ++k)
      std::printf("from the %s, %s: %d sent, %d delivered, %d %s (the loss predicts %.1f)\n",
                  s == 0 ? "client" : "server", kKinds[k].name, total[k], delivered[k], missing[k],
                  k == 0 ? "lost" : "given up", expectedMissing[k]);
    std::printf("from the %s: %zu datagrams given up, in the lost-packet log\n",
                s == 0 ? "client" : "server", lost[s].lines.size());
  }
  std::printf(
      "largest: outgoing %zu, received %zu, send %zu, delivery %zu, resend list %zu, "
      "resend wait %zu, reassembly %zu (%zu bytes); %u s of session\n",
      largest[0], largest[1], largest[2], largest[3], largest[4], largest[5], largest[6],
      largest[7], elapsed / 1000);
}

}  // namespace
