// The transport's table of peers, driven directly with the time passed in.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "net/PeerTable.h"

namespace {

using platform::SocketAddress;

SocketAddress At(uint16_t port) {
  return SocketAddress(platform::kLoopbackAddress, port);
}

class Peers : public ::testing::Test {
 protected:
  explicit Peers(size_t max = 8)
      : table_(max, &budget_, [this](const SocketAddress& a) { return busy_.count(a.port) > 0; }) {
    table_.SetForgotten([this](const SocketAddress& a) { forgotten_.push_back(a.port); });
  }

  // Something of ours the peer has yet to acknowledge.
  void Awaits(uint16_t port) {
    table_.Find(At(port))->lists.ResendList.push_back(std::make_unique<Datagram>());
  }

  ReassemblyBudget budget_{1 << 20};
  std::set<uint16_t> busy_;
  PeerTable table_;
  std::vector<uint16_t> forgotten_;
};

// Silent for the idle time and holding no work: forgotten, and its owner told;
// a datagram awaiting acknowledgement, one queued, or a later word keep a peer.
TEST_F(Peers, APeerWithoutWorkIsForgottenAfterTheIdleTimeAcrossTheWrap) {
  const uint32_t t = 0xFFFFF000u;
  for (uint16_t port : {1, 2, 3, 4}) ASSERT_NE(table_.Heard(At(port), t), nullptr);
  Awaits(2);
  busy_.insert(3);
  ASSERT_NE(table_.Heard(At(4), t + 1000), nullptr);
  uint32_t idleEnd = 0;
  ASSERT_TRUE(table_.NextIdleEnd(&idleEnd));
  EXPECT_EQ(idleEnd, t + PeerTable::kIdleMs);

  EXPECT_EQ(table_.ForgetIdle(t + PeerTable::kIdleMs - 1), 0u);
  EXPECT_EQ(table_.ForgetIdle(t + PeerTable::kIdleMs), 1u);
  EXPECT_EQ(forgotten_, std::vector<uint16_t>{1});
  EXPECT_EQ(table_.Find(At(1)), nullptr);
  EXPECT_EQ(table_.Size(), 3u);

  busy_.clear();
  table_.Find(At(2))->lists.ResendList.clear();
  EXPECT_EQ(table_.ForgetIdle(t + PeerTable::kIdleMs + 999), 2u);
  EXPECT_EQ(table_.ForgetIdle(t + PeerTable::kIdleMs + 1000), 1u);
  EXPECT_EQ(forgotten_, (std::vector<uint16_t>{1, 2, 3, 4}));
  EXPECT_EQ(table_.Size(), 0u);
  EXPECT_FALSE(table_.NextIdleEnd(&idleEnd));
}

class FullPeers : public Peers {
 protected:
  FullPeers() : Peers(3) {}
};

// A full table: the longest silent peer without work makes room first, even
// when one that never answered is older; then the longest silent one that
// never acknowledged anything and has nothing queued, its datagrams given up;
// never one that answered and still awaits, nor one with datagrams queued.
TEST_F(FullPeers, ANewPeerTakesThePlaceOfOneWithoutWorkThenOfOneThatNeverAnswered) {
  ASSERT_NE(table_.Heard(At(1), 100), nullptr);
  ASSERT_NE(table_.Heard(At(2), 200), nullptr);
  ASSERT_NE(table_.Heard(At(3), 300), nullptr);
  Awaits(1);  // never answered
  Awaits(2);
  table_.Find(At(2))->acknowledged = true;

  ASSERT_NE(table_.Heard(At(4), 400), nullptr);
  EXPECT_EQ(forgotten_, std::vector<uint16_t>{3});
  Awaits(4);
  busy_.insert(4);  // never answered either, but a datagram of it is queued

  ASSERT_NE(table_.Get(At(5), 500), nullptr);
  EXPECT_EQ(forgotten_, (std::vector<uint16_t>{3, 1}));
  EXPECT_EQ(table_.GivenUpDatagrams(), 1u);
  Awaits(5);
  table_.Find(At(5))->acknowledged = true;

  EXPECT_EQ(table_.Heard(At(6), 600), nullptr);
  EXPECT_EQ(table_.Size(), 3u);
  EXPECT_NE(table_.Heard(At(2), 600), nullptr);  // a known peer is always found
  EXPECT_EQ(table_.ForgottenCount(), 2u);
}

}  // namespace
