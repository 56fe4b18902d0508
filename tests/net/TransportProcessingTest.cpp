// The transport's processing of single datagrams, driven step by step over the
// in-process link: no transport threads run here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

#include "core/LogFile.h"
#include "net/CPacketTransport.h"
#include "net/DatagramHeader.h"
#include "net/MVNPacket.h"
#include "net/PeerTable.h"
#include "net/ReassemblyTable.h"
#include "net/SealAndSend.h"
#include "net/TransportLimits.h"
#include "platform/time/Clock.h"
#include "tests/support/ImpairedLink.h"
#include "tests/support/TempGameFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using platform::SocketAddress;

Bytes Le(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

Bytes HeaderBytes(uint32_t control, uint32_t sequence, uint32_t group) {
  Bytes b = Le(control);
  for (uint8_t x : Le(sequence)) b.push_back(x);
  for (uint8_t x : Le(group)) b.push_back(x);
  return b;
}

Bytes Datagram(uint32_t control, uint32_t sequence, uint32_t group, const Bytes& payload) {
  Bytes b = HeaderBytes(control, sequence, group);
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

Bytes Pattern(size_t n, uint8_t salt = 0) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + i / 256 + salt);
  return b;
}

// One transport under test and a bare socket playing the server on the link.
class TransportProcessing : public ::testing::Test {
 protected:
  TransportProcessing() : network_(link_) {}

  void SetUp() override {
    server_ = link_.OpenDatagramSocket();
    ASSERT_EQ(server_->Bind(platform::kLoopbackAddress, 11677), 0);
    serverAddress_ = server_->LocalAddress();
    transport_ = MakeTransport();
  }

  std::unique_ptr<CPacketTransport> MakeTransport() {
    auto t = std::make_unique<CPacketTransport>();
    EXPECT_EQ(t->OpenSocket(
                  [this](SocketAddress from, const uint8_t* bytes, int32_t length) {
                    delivered_.push_back({from, Bytes(bytes, bytes + length)});
                  },
                  0, nullptr),
              1);
    t->SetServerAddress(serverAddress_);
    return t;
  }

  // Everything the transport has queued goes onto the link.
  void Flush(CPacketTransport& t) {
    while (t.PendingWork() > 0) {
      t.ProcessOutgoing();
      while (t.SendOne()) {
      }
      if (t.PendingWork() > 0 && !t.SendOne()) t.ProcessReceived();
      while (t.DeliverOne()) {
      }
    }
  }
  void Flush() { Flush(*transport_); }

  // What reached the server socket.
  std::vector<Bytes> AtServer() {
    std::vector<Bytes> got;
    uint8_t buffer[2048];
    for (;;) {
      const auto r = server_->ReceiveFrom(buffer, sizeof buffer, nullptr, 0);
      if (r.error != 0) break;
      got.emplace_back(buffer, buffer + r.bytes);
    }
    return got;
  }

  // The server socket sends `bytes`; the transport takes and handles them.
  void FromServer(const Bytes& bytes) { FromSocket(*server_, bytes); }
  void FromSocket(platform::DatagramSocket& socket, const Bytes& bytes) {
    (void)socket.SendTo(transport_->LocalAddress(), bytes.data(),
                        bytes.size());  // what a flood loses is the test's matter
    while (transport_->ReceiveOne(0)) transport_->ProcessReceived();
    Flush();
  }

  struct Delivery {
    SocketAddress from;
    Bytes bytes;
  };

  testing_support::TempGameFolder folder_;  // log files land here
  platform::ScopedManualClock clock_{1000};
  testing_support::ImpairedLink link_{7};
  platform::ScopedNetwork network_;
  std::unique_ptr<platform::DatagramSocket> server_;
  SocketAddress serverAddress_;
  std::vector<Delivery> delivered_;
  std::unique_ptr<CPacketTransport> transport_;
};

TEST_F(TransportProcessing, OutgoingSizesAndHeaderBytes) {
  struct Case {
    size_t packet;
    std::vector<size_t> datagrams;
    uint32_t total;  // total length field
  };
  const Case cases[] = {
      {2, {14}, 14},
      {1012, {1024}, 1024},
      {1013, {1024, 25}, 1025},
      {2024, {1024, 1024, 24}, 2036},
      {2025, {1024, 1024, 25}, 2037},
      {1012 + 999, {1024, 1023}, 2023},
      // Remainders of 1000 to 1011 (the senders fill such packets before
      // sealing): the zero bytes reach into the one more fragment the
      // receiver counts on.
      {1012 + 1000, {1024, 1024, 12}, 2024},
      {2023, {1024, 1024, 23}, 2035},
      {3 * 1012 + 1011, {1024, 1024, 1024, 1024, 23}, 3 * 1012 + 1011 + 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packet);
    const Bytes packet = Pattern(c.packet);
    const uint32_t first = CPacketTransport::PeekNextSequence();
    transport_->Send(serverAddress_, packet.data(), static_cast<int32_t>(packet.size()), 0, 0);
    Flush();
    const std::vector<Bytes> got = AtServer();
    ASSERT_EQ(got.size(), c.datagrams.size());
    Bytes rebuilt;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].size(), c.datagrams[i]) << i;
      const Bytes header(got[i].begin(), got[i].begin() + 12);
      if (c.datagrams.size() == 1) {
        EXPECT_EQ(header, HeaderBytes(c.total << 16, first, 0));
      } else {
        // Flag 0x04, index i, the total; each its own sequence; the group is fragment 0's.
        EXPECT_EQ(header, HeaderBytes((c.total << 16) | 0x0400 | static_cast<uint32_t>(i),
                                      first + static_cast<uint32_t>(i), first));
      }
      rebuilt.insert(rebuilt.end(), got[i].begin() + 12, got[i].end());
    }
    // The pieces carry the packet, then zero bytes only.
    ASSERT_GE(rebuilt.size(), packet.size());
    EXPECT_TRUE(std::equal(packet.begin(), packet.end(), rebuilt.begin()));
    EXPECT_TRUE(std::all_of(rebuilt.begin() + static_cast<long>(packet.size()), rebuilt.end(),
                            [](uint8_t b) { return b == 0; }));
  }
}

TEST_F(TransportProcessing, ExactBytesOfOneReliableDatagram) {
  const uint32_t seq = CPacketTransport::PeekNextSequence();
  const Bytes packet = {0xAA, 0xBB, 0x00, 0x0B};
  transport_->Send(serverAddress_, packet.data(), 4, 500, 14);
  Flush();
  const auto got = AtServer();
  ASSERT_EQ(got.size(), 1u);
  // control 0x00100200: total 16, flag 0x02, index 0.
  Bytes expected = {0x00, 0x02, 0x10, 0x00};
  for (uint8_t b : Le(seq)) expected.push_back(b);
  expected.insert(expected.end(), {0, 0, 0, 0, 0xAA, 0xBB, 0x00, 0x0B});
  EXPECT_EQ(got[0], expected);
  EXPECT_EQ(transport_->ResendListSize(), 1u);
}

TEST_F(TransportProcessing, ASixthReliableDatagramWaitsForAFreePlace) {
  const uint32_t first = CPacketTransport::PeekNextSequence();
  const Bytes packet = {0, 11};
  for (int i = 0; i < 6; ++i) transport_->Send(serverAddress_, packet.data(), 2, 500, 14);
  Flush();
  EXPECT_EQ(AtServer().size(), 5u);
  EXPECT_EQ(transport_->ResendListSize(), 5u);
  EXPECT_EQ(transport_->ResendWaitingSize(), 1u);
  // The acknowledgement of the first frees a place: the sixth goes out, reliable.
  FromServer(HeaderBytes(0x00000100, first, 0));
  const auto got = AtServer();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0][1], 0x02);
  EXPECT_EQ(got[0][4], static_cast<uint8_t>(first + 5));
  EXPECT_EQ(transport_->ResendListSize(), 5u);
  EXPECT_EQ(transport_->ResendWaitingSize(), 0u);
}

TEST_F(TransportProcessing, RepeatedReliableDatagramIsAcknowledgedTwiceAndDeliveredOnce) {
  const Bytes d = Datagram(0x00000200 | (16u << 16), 500, 0, {1, 2, 3, 4});
  FromServer(d);
  FromServer(d);
  ASSERT_EQ(delivered_.size(), 1u);
  EXPECT_EQ(delivered_[0].bytes, (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(delivered_[0].from, serverAddress_);
  const auto acks = AtServer();
  ASSERT_EQ(acks.size(), 2u);
  for (const Bytes& a : acks) EXPECT_EQ(a, HeaderBytes(0x00000100, 500, 0));
}

TEST_F(TransportProcessing, LateResendAfterAHundredOthersIsStillNotDeliveredTwice) {
  const Bytes late = Datagram(0x00000200 | (14u << 16), 1, 0, {0, 27});
  FromServer(late);
  for (uint32_t seq = 2; seq < 102; ++seq) FromServer(Datagram(14u << 16, seq, 0, {0, 9}));
  clock_->Advance(20000);  // the slowest resend class's whole span
  FromServer(late);
  EXPECT_EQ(delivered_.size(), 101u);
  size_t typed27 = 0;
  for (const auto& d : delivered_) typed27 += d.bytes == Bytes{0, 27};
  EXPECT_EQ(typed27, 1u);
  EXPECT_EQ(AtServer().size(), 2u);  // both copies acknowledged
}

TEST_F(TransportProcessing, SequenceAllOnesIsADuplicateUntilTheRingFilledOnce) {
  const Bytes allOnes = Datagram(14u << 16, 0xFFFFFFFFu, 0, {0, 9});
  FromServer(allOnes);
  EXPECT_TRUE(delivered_.empty());
  for (uint32_t seq = 0; seq < 25; ++seq) FromServer(Datagram(14u << 16, seq, 0, {0, 9}));
  EXPECT_EQ(delivered_.size(), 25u);
  FromServer(allOnes);
  EXPECT_EQ(delivered_.size(), 26u);
}

TEST_F(TransportProcessing, MalformedAcknowledgementsAcknowledgeNothing) {
  const uint32_t seq = CPacketTransport::PeekNextSequence();
  const Bytes packet = {0, 11};
  transport_->Send(serverAddress_, packet.data(), 2, 500, 14);
  Flush();
  ASSERT_EQ(AtServer().size(), 1u);
  Bytes thirteen = HeaderBytes(0x00000100, seq, 0);
  thirteen.push_back(0);
  const Bytes bad[] = {thirteen, HeaderBytes(0x00000300, seq, 0), HeaderBytes(0x00000900, seq, 0)};
  for (const Bytes& b : bad) {
    FromServer(b);
    EXPECT_EQ(transport_->ResendListSize(), 1u);
  }
  EXPECT_TRUE(AtServer().empty());  // neither acknowledged nor answered
  FromServer(HeaderBytes(0x00000100, seq, 0));
  EXPECT_EQ(transport_->ResendListSize(), 0u);
  EXPECT_TRUE(AtServer().empty());  // freed without being sent again
}

TEST_F(TransportProcessing, DatagramsCutShortAreNeitherAcknowledgedNorDelivered) {
  const Bytes whole = Datagram(0x00100200, 600, 0, {0, 27, 5, 6});
  FromServer(Bytes(whole.begin(), whole.end() - 1));
  const Bytes piece = Datagram(0x07F60600, 601, 601, Bytes(1012, 1));
  FromServer(Bytes(piece.begin(), piece.end() - 100));
  EXPECT_TRUE(AtServer().empty());
  EXPECT_TRUE(delivered_.empty());
  EXPECT_EQ(transport_->ReassemblyListSize(), 0u);
  // The whole resend is then taken as new.
  FromServer(whole);
  ASSERT_EQ(delivered_.size(), 1u);
  EXPECT_EQ(AtServer().size(), 1u);
}

TEST_F(TransportProcessing, DataDatagramsWithAnIndexOrGroupAreDropped) {
  FromServer(Datagram((14u << 16) | 1, 3, 0, {0, 9}));
  FromServer(Datagram(14u << 16, 4, 4, {0, 9}));
  EXPECT_TRUE(delivered_.empty());
  FromServer(Datagram(14u << 16, 5, 0, {0, 9}));
  EXPECT_EQ(delivered_.size(), 1u);
}

// The three fragments of a 2023-byte packet (1012 + 1011 bytes), group 40.
std::vector<Bytes> ThreePieces(const Bytes& packet, uint32_t group, uint32_t total,
                               uint32_t flags = 0x06) {
  std::vector<Bytes> pieces;
  const uint32_t control = (total << 16) | (flags << 8);
  pieces.push_back(
      Datagram(control | 0, group, group, Bytes(packet.begin(), packet.begin() + 1012)));
  pieces.push_back(
      Datagram(control | 1, group + 1, group, Bytes(packet.begin() + 1012, packet.begin() + 2024)));
  Bytes last(packet.begin() + 2024, packet.end());
  last.resize(last.size() + 12, 0);
  pieces.push_back(Datagram(control | 2, group + 2, group, last));
  return pieces;
}

TEST_F(TransportProcessing, FragmentsInAnyOrderCompleteThePacket) {
  const Bytes packet = Pattern(2030, 3);  // P = 2030: pieces of 1012, 1012, 6 + 12
  const uint32_t total = 2030 + 12;
  std::vector<int> order = {0, 1, 2};
  uint32_t group = 40;
  do {
    SCOPED_TRACE(::testing::PrintToString(order));
    delivered_.clear();
    const auto pieces = ThreePieces(packet, group, total);
    for (size_t k = 0; k < order.size(); ++k) {
      EXPECT_TRUE(delivered_.empty());
      FromServer(pieces[static_cast<size_t>(order[k])]);
    }
    ASSERT_EQ(delivered_.size(), 1u);
    // The packet alone: the last fragment's 12 zero bytes are not part of it.
    EXPECT_EQ(delivered_[0].bytes, packet);
    EXPECT_EQ(AtServer().size(), 3u);  // each fragment acknowledged
    EXPECT_EQ(transport_->ReassemblyListSize(), 0u);
    group += 10;
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(TransportProcessing, ForeignOrRepeatedFragmentsNeverCompleteOrOverflowAPacket) {
  const Bytes packet = Pattern(2030, 5);
  const uint32_t total = 2030 + 12;
  const auto pieces = ThreePieces(packet, 70, total);
  FromServer(pieces[0]);
  // Index 1 claiming a larger total than the entry's (room for more bytes than it has).
  Bytes bigger = Datagram(((total + 1012) << 16) | 0x0601, 200, 70, Bytes(1012, 0xEE));
  FromServer(bigger);
  // Index 2 claiming a larger total, its piece reaching past the entry's end.
  FromServer(Datagram(((total + 1012) << 16) | 0x0602, 201, 70, Bytes(1012, 0xEE)));
  // Index 0 again under a new sequence (past the duplicate filter).
  FromServer(Datagram((total << 16) | 0x0600, 202, 70, Bytes(1012, 0xDD)));
  // Index 5: outside the packet.
  FromServer(Datagram((total << 16) | 0x0605, 203, 70, Bytes(1012, 0xDD)));
  // Index 1 with a short piece.
  FromServer(Datagram((total << 16) | 0x0601, 204, 70, Bytes(10, 0xDD)));
  FromServer(pieces[2]);
  EXPECT_TRUE(delivered_.empty());
  EXPECT_EQ(transport_->ReassemblyListSize(), 1u);
  FromServer(pieces[1]);
  ASSERT_EQ(delivered_.size(), 1u);
  EXPECT_EQ(delivered_[0].bytes, packet);
}

// A peer may cut a packet that leaves 1000 to 1011 bytes past a multiple of
// 1012 otherwise than we do: every layout within the total completes it.
TEST_F(TransportProcessing, EveryLayoutWithinTheTotalCompletesAPacket) {
  const Bytes packet = Pattern(2012, 9);
  const uint32_t total = 2012 + 12;
  const Bytes first(packet.begin(), packet.begin() + 1012);
  const Bytes rest(packet.begin() + 1012, packet.end());
  Bytes restAndZeros = rest;
  restAndZeros.resize(1012, 0);
  struct Layout {
    const char* name;
    Bytes index1;
  };
  const Layout layouts[] = {{"1024, 1012 and 12 bytes", rest}, {"1024, 1024 and 12", restAndZeros}};
  uint32_t group = 500;
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    delivered_.clear();
    const uint32_t control = (total << 16) | 0x0600;
    FromServer(Datagram(control | 2, group + 2, group, {}));
    // Refused, unacknowledged: index 1 short of its packet bytes, index 2
    // passing the total by one byte.
    FromServer(Datagram(control | 1, group + 10, group, Bytes(rest.begin(), rest.end() - 1)));
    FromServer(Datagram(control | 2, group + 11, group, {0}));
    FromServer(Datagram(control | 1, group + 1, group, layout.index1));
    EXPECT_TRUE(delivered_.empty());
    FromServer(Datagram(control | 0, group, group, first));
    ASSERT_EQ(delivered_.size(), 1u);
    EXPECT_EQ(delivered_[0].bytes, packet);
    EXPECT_EQ(AtServer().size(), 3u);  // the three taken fragments acknowledged
    EXPECT_EQ(transport_->ReassemblyListSize(), 0u);
    group += 100;
  }
}

TEST_F(TransportProcessing, DatagramsFromAForeignAddressAreDropped) {
  auto stranger = link_.OpenDatagramSocket();
  ASSERT_EQ(stranger->Bind(platform::kLoopbackAddress, 11678), 0);
  const uint32_t seq = CPacketTransport::PeekNextSequence();
  const Bytes packet = {0, 11};
  transport_->Send(serverAddress_, packet.data(), 2, 500, 14);
  Flush();
  ASSERT_EQ(AtServer().size(), 1u);
  FromSocket(*stranger, Datagram(0x00100200, 900, 0, {0, 10, 1, 2}));  // reliable data
  FromSocket(*stranger, HeaderBytes(0x00000100, seq, 0));              // acknowledgement
  FromSocket(*stranger, Datagram(0x07F60600, 901, 901, Bytes(1012, 1)));
  EXPECT_TRUE(delivered_.empty());
  EXPECT_TRUE(AtServer().empty());
  uint8_t buffer[64];
  EXPECT_NE(stranger->ReceiveFrom(buffer, sizeof buffer, nullptr, 0).error, 0);
  EXPECT_EQ(transport_->ResendListSize(), 1u);
  EXPECT_EQ(transport_->ReassemblyListSize(), 0u);
  // Dropped as they were received, never queued.
  EXPECT_EQ(transport_->Drops().foreign, 3u);
  EXPECT_EQ(
      stranger->SendTo(transport_->LocalAddress(), HeaderBytes(0x00000100, seq, 0).data(), 12),
      platform::socket_error::kOk);
  ASSERT_TRUE(transport_->ReceiveOne(0));
  EXPECT_EQ(transport_->PendingWork(), 0u);
}

// A server takes every address as a peer: while one floods it, another's
// datagram waits behind one of the flood's at most.
TEST_F(TransportProcessing, AServerServesItsPeersInTurnWhileOneFloods) {
  auto server = std::make_unique<CPacketTransport>();
  std::vector<SocketAddress> from;
  ASSERT_EQ(server->OpenSocket([&](SocketAddress a, const uint8_t*, int32_t) { from.push_back(a); },
                               0, nullptr),
            1);
  server->AcceptAnyPeer();
  auto flooder = link_.OpenDatagramSocket();
  ASSERT_EQ(flooder->Bind(platform::kLoopbackAddress, 11690), 0);
  for (uint32_t seq = 0; seq < 6000; ++seq) {
    const Bytes d = Datagram(14u << 16, seq, 0, {0, 99});
    (void)flooder->SendTo(server->LocalAddress(), d.data(),
                          d.size());  // what a flood loses is the test's matter
  }
  const Bytes keepAlive = Datagram(14u << 16, 1, 0, {0, 10});
  EXPECT_EQ(server_->SendTo(server->LocalAddress(), keepAlive.data(), keepAlive.size()),
            platform::socket_error::kOk);
  while (server->ReceiveOne(0)) {
  }
  const auto load = server->CurrentLoad();
  EXPECT_EQ(load.received, TransportLimits::kQueuePerAddress + 1);
  EXPECT_EQ(server->Drops().noRoom, 6000 - TransportLimits::kQueuePerAddress);
  server->ProcessReceived();
  server->ProcessReceived();
  while (server->DeliverOne()) {
  }
  ASSERT_EQ(from.size(), 2u);
  EXPECT_TRUE(from[0] == serverAddress_ || from[1] == serverAddress_);
}

// A server transport on the link, taking every sender as a peer, and sockets
// of strangers to send from.
class ServerTransport : public TransportProcessing {
 protected:
  void SetUp() override {
    TransportProcessing::SetUp();
    server = std::make_unique<CPacketTransport>();
    ASSERT_EQ(server->OpenSocket(
                  [&](SocketAddress a, const uint8_t*, int32_t) { from.push_back(a); }, 0, nullptr),
              1);
    server->AcceptAnyPeer();
    server->SetPeerForgotten([&](const SocketAddress& a) { forgotten.push_back(a); });
  }
  std::unique_ptr<platform::DatagramSocket> Stranger(uint16_t port) {
    auto socket = link_.OpenDatagramSocket();
    EXPECT_EQ(socket->Bind(platform::kLoopbackAddress, port), 0);
    return socket;
  }
  void Send(platform::DatagramSocket& socket, const Bytes& bytes) {
    (void)socket.SendTo(server->LocalAddress(), bytes.data(),
                        bytes.size());  // what a flood loses is the test's matter
  }
  // Takes what reached the server and handles it all.
  void Pump() {
    while (server->ReceiveOne(0)) {
    }
    while (server->PendingWork() > 0) {
      server->ProcessOutgoing();
      server->ProcessReceived();
      while (server->SendOne()) {
      }
      while (server->DeliverOne()) {
      }
    }
  }

  std::unique_ptr<CPacketTransport> server;
  std::vector<SocketAddress> from;
  std::vector<SocketAddress> forgotten;
};

// Datagrams that break a rule of the format, or are too short to hold a
// header, are counted and dropped as they are received: they make no peer
// and never wait in a queue.
TEST_F(ServerTransport, WhatFailsItsChecksMakesNoPeerAndIsNeverQueued) {
  const Bytes cases[] = {
      Bytes(12, 0xFF),                         // reserved flags
      Bytes(3, 0x42),                          // too short
      Bytes(11, 0),                            // too short
      HeaderBytes(0x00000300, 5, 0),           // an acknowledgement with the reliable flag
      Datagram(0x00200000, 6, 0, {0, 10}),     // a whole packet shorter than its total
      Datagram(0x07F60400 | 9, 7, 7, {1, 2}),  // a fragment past its total
  };
  uint16_t port = 20000;
  for (const Bytes& c : cases) {
    auto stranger = Stranger(port++);
    Send(*stranger, c);
    ASSERT_TRUE(server->ReceiveOne(0));
    EXPECT_EQ(server->CurrentLoad().received, 0u);
  }
  EXPECT_EQ(server->Drops().malformed, std::size(cases));
  EXPECT_EQ(server->PeerCount(), 0u);
  auto real = Stranger(port);
  Send(*real, Datagram(14u << 16, 1, 0, {0, 66}));
  Pump();
  EXPECT_EQ(server->PeerCount(), 1u);
  EXPECT_EQ(from.size(), 1u);
}

// A peer that sent nothing for the idle time and holds no work is forgotten
// in a resend round, and the owner hears of it; one awaiting an
// acknowledgement stays until its datagram is given up.
TEST_F(ServerTransport, ASilentPeerIsForgottenOnceItHoldsNoWork) {
  auto quiet = Stranger(20001), owed = Stranger(20002);
  Send(*quiet, Datagram(14u << 16, 1, 0, {0, 66}));
  Send(*owed, Datagram(14u << 16, 1, 0, {0, 66}));
  Pump();
  ASSERT_EQ(from.size(), 2u);
  const Bytes answer = {0, 0, 0, 0, 0, 66};
  server->Send(owed->LocalAddress(), answer.data(), 6, 2000, 10);  // never acknowledged
  Pump();
  LogFile log;
  clock_->Advance(PeerTable::kIdleMs - 1);
  server->ResendRound(log);
  EXPECT_EQ(server->PeerCount(), 2u);
  clock_->Advance(1);
  server->ResendRound(log);
  EXPECT_EQ(server->PeerCount(), 1u);
  EXPECT_EQ(forgotten, std::vector<SocketAddress>{quiet->LocalAddress()});
  for (int round = 0; round < 80 && server->PeerCount() > 0; ++round) {
    clock_->Advance(1000);
    server->ResendRound(log);
    Pump();
  }
  EXPECT_EQ(server->PeerCount(), 0u);
  EXPECT_EQ(forgotten.size(), 2u);
}

// First fragments claiming the largest total from 200 addresses, 64 each:
// what they hold together never passes the transport's bound, the oldest
// make room and are counted, and every byte comes back when they expire.
TEST_F(ServerTransport, FirstFragmentsFromManyAddressesStayUnderTheWholeBound) {
  size_t largest = 0;
  for (uint16_t p = 0; p < 200; ++p) {
    auto stranger = Stranger(static_cast<uint16_t>(21000 + p));
    for (uint32_t g = 0; g < 64; ++g) {
      const uint32_t group = 1000 + g * 70;
      Send(*stranger, Datagram(0xFFFF0600u, group, group, Bytes(1012, 0x5A)));
    }
    Pump();
    largest = std::max(largest, server->ReassemblyBytes());
  }
  EXPECT_LE(largest, TransportLimits::kReassemblyBytesAll);
  EXPECT_GT(largest, TransportLimits::kReassemblyBytesAll * 9 / 10);
  EXPECT_GT(server->ReassembliesDropped(), 0u);
  EXPECT_GE(server->Drops().noRoom, server->ReassembliesDropped());
  EXPECT_TRUE(from.empty());
  LogFile log;
  clock_->Advance(ReassemblyTable::kReliableTimeoutMs);
  server->ResendRound(log);
  EXPECT_EQ(server->ReassemblyBytes(), 0u);
  EXPECT_EQ(server->ReassemblyListSize(), 0u);
}

TEST_F(TransportProcessing, AcknowledgementWhileStillQueuedFreesItUnsent) {
  const uint32_t seq = CPacketTransport::PeekNextSequence();
  const Bytes packet = {0, 11};
  transport_->Send(serverAddress_, packet.data(), 2, 500, 14);
  transport_->ProcessOutgoing();  // now in the send queue and the resend list
  EXPECT_EQ(server_->SendTo(transport_->LocalAddress(), HeaderBytes(0x00000100, seq, 0).data(), 12),
            platform::socket_error::kOk);
  ASSERT_TRUE(transport_->ReceiveOne(0));
  transport_->ProcessReceived();
  EXPECT_TRUE(transport_->SendOne());
  EXPECT_FALSE(transport_->SendOne());
  EXPECT_TRUE(AtServer().empty());
  EXPECT_EQ(transport_->PendingWork(), 0u);
  EXPECT_EQ(transport_->ResendListSize(), 0u);
}

// A reliable datagram whose first copy finds the send queue's lane full is
// timed as if sent and lost: it goes out at its next resend, never waits for
// ever to be scheduled.
TEST_F(TransportProcessing, AReliableCopyThatFindsTheSendQueueFullIsResentLater) {
  const Bytes once = {0, 10};
  for (size_t i = 0; i < TransportLimits::kQueuePerAddress; ++i) {
    transport_->Send(serverAddress_, once.data(), 2, 0, 0);
    transport_->ProcessOutgoing();
  }
  const uint32_t seq = CPacketTransport::PeekNextSequence();
  const Bytes packet = {0, 11};
  transport_->Send(serverAddress_, packet.data(), 2, 500, 14);
  transport_->ProcessOutgoing();
  EXPECT_EQ(transport_->Drops().noRoom, 1u);
  while (transport_->SendOne()) {
  }
  std::vector<Bytes> sent = AtServer();
  ASSERT_EQ(sent.size(), TransportLimits::kQueuePerAddress);
  LogFile log;
  clock_->Advance(500);
  transport_->ResendRound(log);
  Flush();
  sent = AtServer();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][4] | (sent[0][5] << 8), static_cast<int>(seq & 0xFFFF));
  EXPECT_EQ(transport_->ResendListSize(), 1u);
}

TEST_F(TransportProcessing, ResendRoundsResendUntilLostAndLogIt) {
  testing_support::TempGameFolder& folder = folder_;
  const Bytes packet = {0, 0, 0, 0, 0, 11};  // header and type 11, plain
  transport_->Send(serverAddress_, packet.data(), 6, 500, 14);
  Flush();
  EXPECT_EQ(AtServer().size(), 1u);
  {
    LogFile log;
    log.SetFileName(CPacketTransport::kLostLogName);
    log.SetMask(0xFFFFFFFFu);
    int sends = 1;
    for (int round = 0; round < 200; ++round) {
      clock_->Advance(125);
      transport_->ResendRound(log);
      Flush();
      sends += static_cast<int>(AtServer().size());
    }
    EXPECT_EQ(sends, 15);
    EXPECT_EQ(transport_->ResendListSize(), 0u);
    EXPECT_EQ(transport_->PendingWork(), 0u);
  }
  // Unseal of the plain bytes scrambles them with seed 0: the word is not 11 then.
  EXPECT_TRUE(folder.HostFileExists("PacketLost.Log"));
  EXPECT_EQ(folder.ReadHostFile("PacketLost.Log").rfind("Lost Packet ", 0), 0u);
}

// Ten seconds after the latest piece for a packet sent once; a reliable
// one's pieces may still come for as long as they are resent.
TEST_F(TransportProcessing, IncompleteReassemblyIsDiscardedAfterItsTimeAcrossTheWrap) {
  for (const auto& [flags, timeout] : {std::pair{0x04u, 10000u}, std::pair{0x06u, 30000u}}) {
    SCOPED_TRACE(flags);
    clock_->Set(0xFFFFF000u);
    const Bytes packet = Pattern(2030, 1);
    const auto pieces = ThreePieces(packet, 300 + flags * 100, 2042, flags);
    FromServer(pieces[0]);
    LogFile log;
    clock_->Advance(timeout - 1);
    transport_->ResendRound(log);
    EXPECT_EQ(transport_->ReassemblyListSize(), 1u);
    clock_->Advance(1);
    transport_->ResendRound(log);
    EXPECT_EQ(transport_->ReassemblyListSize(), 0u);
    FromServer(pieces[1]);
    FromServer(pieces[2]);
    EXPECT_TRUE(delivered_.empty());
    clock_->Advance(timeout);
    transport_->ResendRound(log);
    AtServer();
  }
}

TEST_F(TransportProcessing, ANewTransportStartsWithEmptyLists) {
  const Bytes packet = Pattern(3000);
  transport_->Send(serverAddress_, packet.data(), 3000, 500, 14);
  for (int i = 0; i < 7; ++i) transport_->Send(serverAddress_, packet.data(), 10, 500, 14);
  Flush();
  FromServer(ThreePieces(Pattern(2030), 900, 2042)[0]);
  EXPECT_EQ(transport_->ResendListSize(), 5u);
  EXPECT_GT(transport_->ResendWaitingSize(), 0u);
  EXPECT_EQ(transport_->ReassemblyListSize(), 1u);
  transport_.reset();  // frees what it held (the sanitizer build checks it)
  transport_ = MakeTransport();
  EXPECT_EQ(transport_->ResendListSize(), 0u);
  EXPECT_EQ(transport_->ResendWaitingSize(), 0u);
  EXPECT_EQ(transport_->ReassemblyListSize(), 0u);
  EXPECT_EQ(transport_->PendingWork(), 0u);
}

// Two transports on the link, each the other's server; `onReceive(side,
// bytes, length)` gets what each delivers. Returns their addresses.
std::array<SocketAddress, 2> OpenPair(CPacketTransport (&side)[2],
                                      std::function<void(int, const uint8_t*, int32_t)> onReceive) {
  for (int s = 0; s < 2; ++s)
    EXPECT_EQ(side[s].OpenSocket([onReceive, s](SocketAddress, const uint8_t* bytes,
                                                int32_t length) { onReceive(s, bytes, length); },
                                 0, nullptr),
              1);
  const std::array<SocketAddress, 2> address = {
      SocketAddress{platform::kLoopbackAddress, side[0].LocalAddress().port},
      SocketAddress{platform::kLoopbackAddress, side[1].LocalAddress().port}};
  side[0].SetServerAddress(address[1]);
  side[1].SetServerAddress(address[0]);
  return address;
}

// One pass of one side's steps: ten processing rounds, then every send,
// receive and delivery that is waiting.
void Pump(CPacketTransport& t) {
  for (int i = 0; i < 10; ++i) {
    t.ProcessOutgoing();
    t.ProcessReceived();
  }
  while (t.SendOne()) {
  }
  while (t.ReceiveOne(0)) {
  }
  while (t.DeliverOne()) {
  }
}

// Packets sent as the client and the server send them, received and opened
// whole on the other side: the fill of the sizes that need one is sealed with
// the packet, and no byte past the packet comes with a fragmented one.
TEST(SealedPacketsBetweenTransports, OpenWholeWithATrueChecksum) {
  platform::ScopedManualClock clock(100);
  testing_support::ImpairedLink link(3);
  platform::ScopedNetwork network(link);
  std::vector<Bytes> opened;
  bool intact = true;
  CPacketTransport side[2];
  const auto address = OpenPair(side, [&](int, const uint8_t* bytes, int32_t length) {
    MVNPacket p;
    ASSERT_TRUE(p.SetBuffer(bytes, length));
    intact = intact && p.Unseal();
    opened.push_back(p.Data());
  });
  struct Case {
    size_t size;    // the packet, seal header included
    size_t opened;  // what the receiver opens
  };
  const Case cases[] = {{6, 6},
                        {1012, 1012},
                        {1013, 1013},
                        {2012, 2024},
                        {2023, 2024},
                        {2024, 2024},
                        {3 * 1012 + 1005, 4 * 1012}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    MVNPacket packet;
    packet.AddWord(27);  // say: medium class, reliable
    for (size_t i = 6; i < c.size; ++i) packet.AddByte(static_cast<uint8_t>(i * 13));
    const Bytes plain = packet.Data();
    opened.clear();
    intact = true;
    SealAndSend(side[0], address[1], packet);
    for (int round = 0; round < 20 && opened.empty(); ++round)
      for (CPacketTransport& t : side) Pump(t);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(intact);
    ASSERT_EQ(opened[0].size(), c.opened);
    EXPECT_TRUE(std::equal(plain.begin() + 4, plain.end(), opened[0].begin() + 4));
    EXPECT_TRUE(std::all_of(opened[0].begin() + static_cast<long>(c.size), opened[0].end(),
                            [](uint8_t b) { return b == 0; }));
  }
}

// Two transports talk over an impaired link, driven by hand: every packet
// arrives once and intact.
TEST(TransportOverImpairedLink, DrivenTransfersArriveExactlyOnce) {
  testing_support::TempGameFolder folder;
  platform::ScopedManualClock clock(500);
  testing_support::ImpairedLink link(2024);
  platform::ScopedNetwork network(link);
  std::map<std::pair<int, int>, int> received;  // (from side, packet id) -> copies
  std::vector<Bytes> sent[2];
  bool intact = true;
  CPacketTransport side[2];
  const auto address = OpenPair(side, [&](int s, const uint8_t* bytes, int32_t length) {
    const int from = 1 - s;
    const int id = bytes[0] | (bytes[1] << 8);
    ++received[{from, id}];
    const Bytes& original = sent[from][static_cast<size_t>(id)];
    if (length < static_cast<int32_t>(original.size()) ||
        !std::equal(original.begin(), original.end(), bytes))
      intact = false;
  });
  link.SetImpairment({0.2, 0.2, 0.2, 0.05});
  uint32_t sizeSeed = 99;
  for (int s = 0; s < 2; ++s) {
    for (int id = 0; id < 60; ++id) {
      sizeSeed = sizeSeed * 1103515245u + 12345u;
      Bytes b = Pattern(2 + (sizeSeed >> 8) % 4000, static_cast<uint8_t>(id));
      b[0] = static_cast<uint8_t>(id);
      b[1] = static_cast<uint8_t>(id >> 8);
      sent[s].push_back(b);
      side[s].Send(address[1 - s], b.data(), static_cast<int32_t>(b.size()), 500, 40);
    }
  }
  LogFile log;
  for (int step = 0; step < 4000 && received.size() < 120; ++step) {
    for (CPacketTransport& t : side) Pump(t);
    if (step % 4 == 0) link.ReleaseHeld();
    clock->Advance(15);
    if (step % 8 == 0)
      for (auto& t : side) t.ResendRound(log);
  }
  EXPECT_EQ(received.size(), 120u);
  for (const auto& [key, copies] : received) EXPECT_EQ(copies, 1) << key.first << "/" << key.second;
  EXPECT_TRUE(intact);
  const auto counts = link.GetCounts();
  EXPECT_GT(counts.lost, 0u);
  EXPECT_GT(counts.duplicated, 0u);
  EXPECT_GT(counts.reordered, 0u);
  EXPECT_GT(counts.truncated, 0u);
}

}  // namespace
