#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/sockets/SocketAddress.h"

namespace platform {

// Socket results carry the WinSock error numbers, so callers can branch on them.
namespace socket_error {
constexpr int kOk = 0;
constexpr int kInterrupted = 10004;  // the socket was closed during a blocking call
constexpr int kWouldBlock = 10035;   // nothing arrived within the wait
constexpr int kNotSocket = 10038;    // the socket is closed
constexpr int kMessageSize = 10040;  // the datagram was longer than the buffer
constexpr int kAddressFamily = 10047;
constexpr int kAddressInUse = 10048;
constexpr int kAddressNotAvailable = 10049;
constexpr int kNetworkDown = 10050;
constexpr int kNetworkUnreachable = 10051;
constexpr int kConnectionAborted = 10053;
constexpr int kConnectionReset = 10054;
constexpr int kTimedOut = 10060;
constexpr int kHostUnreachable = 10065;
constexpr int kOther = 10022;  // WSAEINVAL, for everything else
}  // namespace socket_error

struct [[nodiscard]] ReceiveResult {
  int bytes = 0;           // bytes copied into the buffer
  int error = 0;           // socket_error code, 0 on success
  bool truncated = false;  // the datagram was longer than the buffer (error is kMessageSize)
};

// One UDP socket. Close may be called from any thread and wakes a blocked
// ReceiveFrom at once; the socket is released when the object is destroyed.
class DatagramSocket {
 public:
  static constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

  virtual ~DatagramSocket() = default;
  // Binds to `address` (kAnyAddress for every interface) and `port` (0: any free port).
  [[nodiscard]] virtual int Bind(uint32_t address, uint16_t port) = 0;
  virtual SocketAddress LocalAddress() const = 0;
  [[nodiscard]] virtual int SendTo(const SocketAddress& to, const void* data, size_t size) = 0;
  // Waits up to `waitMs` real milliseconds for one datagram.
  virtual ReceiveResult ReceiveFrom(void* buffer, size_t capacity, SocketAddress* from,
                                    uint32_t waitMs = kWaitForever) = 0;
  virtual void Close() = 0;
};

// Where sockets come from: the machine's network or an in-process link (tests).
class Network {
 public:
  virtual ~Network() = default;
  // nullptr when no socket can be made.
  [[nodiscard]] virtual std::unique_ptr<DatagramSocket> OpenDatagramSocket() = 0;
};

// The machine's own UDP network.
Network& SystemNetwork();
// The network in force; the system's unless a test installed another.
Network& TheNetwork();
// Installs `network` (nullptr restores the system's). It must outlive its sockets.
void SetNetwork(Network* network);

// Installs a network for the length of a scope (tests).
class ScopedNetwork {
 public:
  explicit ScopedNetwork(Network& network) { SetNetwork(&network); }
  ~ScopedNetwork() { SetNetwork(nullptr); }
  ScopedNetwork(const ScopedNetwork&) = delete;
  ScopedNetwork& operator=(const ScopedNetwork&) = delete;
};

}  // namespace platform
