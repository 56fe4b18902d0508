#pragma once

#include <cstdint>
#include <memory>

#include "net/CPacketTransport.h"
#include "net/MVNPacket.h"
#include "net/ServerConnection.h"
#include "platform/sockets/DatagramSocket.h"
#include "platform/time/Clock.h"
#include "tests/support/Eventually.h"
#include "tests/support/ImpairedLink.h"

namespace testing_support {

// A server socket on the in-process link and a client connection to it, so
// a test reads back what the client sends.
class LinkedServer {
 public:
  static constexpr size_t kDatagramHeader = 12;

  LinkedServer() : network_(link_), socket_(link_.OpenDatagramSocket()) {
    bound = socket_->Bind(platform::kLoopbackAddress, 11677) == 0;
    connection.SetHost("127.0.0.1");
    connection.SetPort(11677);
    connected = connection.Connect({});
  }
  ~LinkedServer() { connection.Close(); }
  LinkedServer(const LinkedServer&) = delete;
  LinkedServer& operator=(const LinkedServer&) = delete;

  // The next packet that arrived within the wait, still sealed; false for none.
  bool Receive(MVNPacket& packet, uint32_t waitMs = 200) {
    uint8_t buffer[1024];
    const auto r = socket_->ReceiveFrom(buffer, sizeof buffer, nullptr, waitMs);
    if (r.bytes <= static_cast<int32_t>(kDatagramHeader)) return false;
    return packet.SetBuffer(buffer + kDatagramHeader,
                            static_cast<int32_t>(r.bytes - kDatagramHeader));
  }

  // As Receive, while the manual clock moves on in 10 ms steps, each once the
  // client's threads have done what was due, for at most `ms` of it: what
  // the client sends goes out on its threads' time, however slowly they run.
  bool ReceiveAsTimePasses(platform::ManualClock& clock, MVNPacket& packet, uint32_t ms = 500) {
    for (uint32_t passed = 0;; passed += 10) {
      if (!Eventually([&] { return Settled(); })) return false;
      if (Receive(packet, 0)) return true;
      if (passed >= ms) return false;
      clock.Advance(10);
    }
  }

  ServerConnection connection;
  bool bound = false;
  bool connected = false;

 private:
  // Nothing more happens on the client until the clock moves.
  bool Settled() {
    CPacketTransport* t = connection.Transport();
    return !t || (link_.QueuedAt(t->LocalAddress().port) == 0 && t->Settled());
  }

  ImpairedLink link_;
  platform::ScopedNetwork network_;
  std::unique_ptr<platform::DatagramSocket> socket_;
};

}  // namespace testing_support
