#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>

#include "platform/sockets/DatagramSocket.h"

namespace testing_support {

// A socket of its own on the machine's network that sends what a stranger
// might: datagrams of 1 to 1024 bytes, random bytes, every second one with a
// datagram header whose flags a receiver may take (random indices, totals,
// groups and bodies).
class Flooder {
 public:
  explicit Flooder(uint32_t seed);
  void Send(const platform::SocketAddress& target, int count);
  uint64_t Sent() const { return sent_; }

 private:
  std::unique_ptr<platform::DatagramSocket> socket_;
  std::mt19937 random_;
  uint64_t sent_ = 0;
};

// The resident memory of process `pid` (0: this one), in bytes.
size_t ResidentBytes(int pid = 0);

}  // namespace testing_support
