/*
 * Checks the in-memory datagram link that stands in for a network: clear delivery, seeded damage
 * and closing a socket under a waiting receive. Exchange runs one complete transfer from a to b
 * and returns what arrived, so that whole runs can be compared. Impairments belong to the
 * destination address, which is why traffic the other way stays clear.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ImpairedLink.h"

namespace {

using testing_support::ImpairedLink;

// Sends everything first and then drains the receiver, all on one thread, so the result depends
// only on the seed, the impairment and the count.
std::vector<std::string> Exchange(uint32_t seed, const testing_support::Impairment& imp,
                                  int count) {
  ImpairedLink link(seed);
  auto a = link.OpenDatagramSocket();
  auto b = link.OpenDatagramSocket();
  EXPECT_EQ(a->Bind(platform::kAnyAddress, 0), 0);
  EXPECT_EQ(b->Bind(platform::kLoopbackAddress, 5000), 0);
  link.SetImpairment(b->LocalAddress(), imp);
  for (int i = 0; i < count; ++i) {
    const std::string text = "datagram " + std::to_string(i);
    EXPECT_EQ(a->SendTo(b->LocalAddress(), text.data(), text.size()), 0);
  }
  // Datagrams still held back must be let go before the drain, or they would be missing from the
  // result.
  link.ReleaseHeld();
  std::vector<std::string> got;
  char buffer[64];
  for (;;) {
    // With a wait of 0 an empty queue gives an error at once, which ends the loop.
    const auto r = b->ReceiveFrom(buffer, sizeof buffer, nullptr, 0);
    if (r.error != 0) break;
    got.emplace_back(buffer, static_cast<size_t>(r.bytes));
  }
  return got;
}

TEST(ImpairedLink, AClearLinkDeliversInOrderWithTheSendersAddress) {
  ImpairedLink link;
  auto a = link.OpenDatagramSocket();
  auto b = link.OpenDatagramSocket();
  ASSERT_EQ(a->Bind(platform::kAnyAddress, 0), 0);
  ASSERT_EQ(b->Bind(platform::kLoopbackAddress, 6000), 0);
  // Binding to any address still collides with b, which has the same port on the loopback address.
  EXPECT_EQ(link.OpenDatagramSocket()->Bind(platform::kAnyAddress, 6000), 10048);
  EXPECT_EQ(a->SendTo(b->LocalAddress(), "one", 3), platform::socket_error::kOk);
  EXPECT_EQ(a->SendTo(b->LocalAddress(), "two!", 4), platform::socket_error::kOk);
  char buffer[3];
  platform::SocketAddress from;
  auto r = b->ReceiveFrom(buffer, 3, &from, 0);
  EXPECT_EQ(r.bytes, 3);
  EXPECT_EQ(std::string(buffer, 3), "one");
  // The sender was bound to any address, yet the receiver sees the loopback address, one it could
  // reply to.
  EXPECT_EQ(from.address, platform::kLoopbackAddress);
  EXPECT_EQ(from.port, a->LocalAddress().port);
  // The datagram has 4 bytes and the buffer 3. The rest is dropped, so the next receive finds
  // nothing instead of the last byte.
  r = b->ReceiveFrom(buffer, 3, &from, 0);  // longer than the buffer
  EXPECT_TRUE(r.truncated);
  EXPECT_EQ(r.error, 10040);
  EXPECT_EQ(b->ReceiveFrom(buffer, 3, &from, 0).error, 10035);
}

TEST(ImpairedLink, ImpairmentsAreSeededAndPerDirection) {
  const testing_support::Impairment imp{0.25, 0.25, 0.25, 0.1};
  const auto first = Exchange(11, imp, 400);
  // The same seed repeats the same run exactly, so the checks below cannot pass one time and fail
  // the next.
  EXPECT_EQ(Exchange(11, imp, 400), first);
  EXPECT_NE(Exchange(12, imp, 400), first);
  size_t inOrder = 0, cut = 0;
  for (size_t i = 0; i + 1 < first.size(); ++i) inOrder += first[i] < first[i + 1];
  // Counts the datagrams cut within the 9-character prefix; one cut later, in its number, still
  // looks whole here.
  for (const auto& s : first) cut += s.rfind("datagram ", 0) != 0;
  EXPECT_LT(inOrder, first.size() - 1);  // some reordered
  EXPECT_GT(cut, 0u);                    // some truncated
  EXPECT_NE(first.size(), 400u);

  // Only the direction towards b is impaired.
  ImpairedLink link(3);
  auto a = link.OpenDatagramSocket();
  auto b = link.OpenDatagramSocket();
  EXPECT_EQ(a->Bind(platform::kLoopbackAddress, 0), platform::socket_error::kOk);
  EXPECT_EQ(b->Bind(platform::kLoopbackAddress, 0), platform::socket_error::kOk);
  link.SetImpairment(b->LocalAddress(), {1.0, 0, 0, 0});
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(b->SendTo(a->LocalAddress(), "x", 1), platform::socket_error::kOk);
    EXPECT_EQ(a->SendTo(b->LocalAddress(), "y", 1), platform::socket_error::kOk);
  }
  // The 50 datagrams sent to a wait unread, while those to b are counted as lost although each
  // send reported success.
  EXPECT_EQ(link.InFlight(), 50u);
  EXPECT_EQ(link.GetCounts().lost, 50u);
}

TEST(ImpairedLink, CloseWakesABlockedReceive) {
  ImpairedLink link;
  auto a = link.OpenDatagramSocket();
  EXPECT_EQ(a->Bind(platform::kAnyAddress, 0), platform::socket_error::kOk);
  // Whether the close comes before the receive blocks or after, it ends it.
  std::thread closer([&] { a->Close(); });
  char buffer[8];
  // Without a wait argument the receive blocks until something ends it, so a close that did not
  // wake it would hang the test.
  EXPECT_EQ(a->ReceiveFrom(buffer, sizeof buffer, nullptr).error, 10004);
  closer.join();
  EXPECT_EQ(a->SendTo(a->LocalAddress(), "x", 1), 10038);
}

}  // namespace
