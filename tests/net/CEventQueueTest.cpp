/*
 * Checks that a datagram queue gives each sender address its own lane, serves the lanes in turn,
 * and bounds both one lane and the whole queue.
 */
#include <gtest/gtest.h>

#include <vector>

#include "net/CEventQueue.h"

namespace {

DatagramPtr From(uint16_t port, uint8_t tag) {
  auto d = std::make_unique<Datagram>();
  d->address = platform::SocketAddress(platform::kLoopbackAddress, port);
  d->buffer = {tag};
  return d;
}

// Each number is port * 100 + tag, so 201 is tag 1 from port 2; tags must stay below 100.
std::vector<int> Drain(CEventQueue& q) {
  std::vector<int> order;
  while (DatagramPtr d = q.Pop()) order.push_back(d->address.port * 100 + d->buffer[0]);
  return order;
}

TEST(CEventQueue, AddressesTakeTurnsAndEachKeepsItsOrder) {
  CEventQueue q(100, 100);
  for (uint8_t i = 0; i < 4; ++i) EXPECT_TRUE(q.Push(From(1, i)));
  EXPECT_TRUE(q.Push(From(2, 0)));
  EXPECT_TRUE(q.Push(From(2, 1)));
  EXPECT_TRUE(q.Push(From(3, 0)));
  EXPECT_EQ(q.Size(), 7u);
  EXPECT_EQ(Drain(q), (std::vector<int>{100, 200, 300, 101, 201, 102, 103}));
  EXPECT_EQ(q.Size(), 0u);
  // A lane kept empty joins the turns again at its next datagram.
  EXPECT_TRUE(q.Push(From(2, 5)));
  EXPECT_TRUE(q.Push(From(1, 5)));
  EXPECT_EQ(Drain(q), (std::vector<int>{205, 105}));
}

TEST(CEventQueue, AFullLaneOrQueueDropsAndCounts) {
  // Five datagrams in all, three per address: port 1 loses tags 3 and 4, then port 4 finds five
  // waiting, which makes three drops.
  CEventQueue q(5, 3);
  for (uint8_t i = 0; i < 5; ++i) EXPECT_EQ(q.Push(From(1, i)), i < 3);
  EXPECT_TRUE(q.Push(From(2, 0)));
  EXPECT_TRUE(q.Push(From(3, 0)));
  EXPECT_FALSE(q.Push(From(4, 0)));  // the whole queue is full
  EXPECT_EQ(q.Dropped(), 3u);
  EXPECT_EQ(q.Size(), 5u);
  q.Pop();
  EXPECT_TRUE(q.Push(From(4, 0)));
}

}  // namespace
