// The machine's UDP sockets on loopback: receives with and without a time
// limit, and a close that ends a receive blocked in the system.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/sockets/DatagramSocket.h"
#include "tests/support/Eventually.h"

namespace {

using platform::DatagramSocket;
using platform::ReceiveResult;
namespace socket_error = platform::socket_error;

// Port 0 lets the system pick a free port, so runs side by side do not collide. The result is null
// both when opening and when binding fails, so callers check it before use.
std::unique_ptr<DatagramSocket> BoundSocket() {
  auto socket = platform::SystemNetwork().OpenDatagramSocket();
  if (socket && socket->Bind(platform::kLoopbackAddress, 0) != socket_error::kOk) return nullptr;
  return socket;
}

TEST(UdpSocket, ReceivesWhatWaitsWhateverTheWaitAndAnEmptyDatagramAsEmpty) {
  auto socket = BoundSocket();
  ASSERT_TRUE(socket);
  const platform::SocketAddress self = socket->LocalAddress();
  const std::vector<std::vector<uint8_t>> sent = {{1, 2, 3}, {}, {4}, std::vector<uint8_t>(40, 5)};
  // The socket sends to itself, and all four datagrams are queued before the first receive.
  // Otherwise the pass with kWaitForever could block the test for good.
  for (const auto& d : sent) ASSERT_EQ(socket->SendTo(self, d.data(), d.size()), socket_error::kOk);

  // Sixteen bytes hold the first three datagrams but not the fourth, which has 40.
  uint8_t buffer[16];
  platform::SocketAddress from;
  const uint32_t waits[] = {0, DatagramSocket::kWaitForever, 100};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const ReceiveResult r = socket->ReceiveFrom(buffer, sizeof buffer, &from, waits[i]);
    EXPECT_EQ(r.error, socket_error::kOk);
    ASSERT_EQ(r.bytes, static_cast<int>(sent[i].size()));
    EXPECT_TRUE(std::equal(sent[i].begin(), sent[i].end(), buffer));
    EXPECT_EQ(from, self);
  }
  // The 40-byte datagram fills the 16 bytes and reports both the error and the cut. Its other 24
  // bytes are dropped, so the next receive finds nothing waiting.
  const ReceiveResult longer = socket->ReceiveFrom(buffer, sizeof buffer, &from, 0);
  EXPECT_EQ(longer.error, socket_error::kMessageSize);
  EXPECT_TRUE(longer.truncated);
  EXPECT_EQ(longer.bytes, static_cast<int>(sizeof buffer));
  EXPECT_EQ(socket->ReceiveFrom(buffer, sizeof buffer, &from, 0).error, socket_error::kWouldBlock);
  // A time limit that runs out gives the same error as not waiting at all.
  EXPECT_EQ(socket->ReceiveFrom(buffer, sizeof buffer, &from, 20).error, socket_error::kWouldBlock);
}

TEST(UdpSocket, CloseEndsReceivesBlockedWithAndWithoutATimeLimit) {
  for (const uint32_t wait : {DatagramSocket::kWaitForever, uint32_t{60000}}) {
    SCOPED_TRACE(wait);
    auto socket = BoundSocket();
    ASSERT_TRUE(socket);
    // -1 marks a receive that has not returned yet.
    std::atomic<int> error{-1};
    std::thread receiver([&] {
      uint8_t buffer[16];
      error = socket->ReceiveFrom(buffer, sizeof buffer, nullptr, wait).error;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // in its wait by now
    EXPECT_EQ(error, -1);
    // The close must come before the join, which would otherwise wait for a receive that nothing
    // ends.
    socket->Close();
    // A receive that the close left alone would run to its minute, or for ever.
    EXPECT_TRUE(testing_support::Eventually([&] { return error != -1; }));
    receiver.join();
    EXPECT_EQ(error, socket_error::kInterrupted);
    uint8_t buffer[16];
    // A closed socket goes on answering kInterrupted, even to a receive that would not wait.
    EXPECT_EQ(socket->ReceiveFrom(buffer, sizeof buffer, nullptr, 0).error,
              socket_error::kInterrupted);
  }
}

}  // namespace
