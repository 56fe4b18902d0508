#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <set>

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

// Sockets on loopback of `network`, each bound to a port none of the
// earlier ones had: a stranger trying many source ports.
class FreshPorts {
 public:
  explicit FreshPorts(platform::Network& network) : network_(network) {}
  // A socket on a port not used before; nullptr when none can be had.
  std::unique_ptr<platform::DatagramSocket> Open();
  // Sends `bytes` once from a fresh port; false when it could not.
  bool SendOnce(const platform::SocketAddress& target, const uint8_t* bytes, size_t size);
  size_t Used() const { return used_.size(); }

 private:
  platform::Network& network_;
  std::set<uint16_t> used_;
};

}  // namespace testing_support
