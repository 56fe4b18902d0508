#pragma once

// Received datagrams fed to a transport one by one, as the client (taking
// only the server's) or as the server (every sender a peer of its own).
#include <memory>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "net/CPacketTransport.h"
#include "platform/time/Clock.h"
#include "tests/support/ImpairedLink.h"

namespace fuzzing {

inline void FeedDatagrams(const uint8_t* data, size_t size, bool asServer) {
  UseFuzzFolders();  // "PacketLost.Log" lands there
  static platform::ScopedManualClock clock(1000);
  testing_support::ImpairedLink link(1);
  platform::ScopedNetwork network(link);
  auto peer = link.OpenDatagramSocket();
  if (peer->Bind(platform::kLoopbackAddress, 11677) != platform::socket_error::kOk)
    Fail("the peer's socket does not bind");
  CPacketTransport transport;
  size_t delivered = 0;
  if (!transport.OpenSocket([&](platform::SocketAddress, const uint8_t*, int32_t) { ++delivered; },
                            0, nullptr))
    Fail("the transport does not open");
  if (asServer)
    transport.AcceptAnyPeer();
  else
    transport.SetServerAddress(peer->LocalAddress());
  const std::vector<std::vector<uint8_t>> datagrams = SplitPieces(data, size);
  for (const std::vector<uint8_t>& d : datagrams) {
    (void)peer->SendTo(transport.LocalAddress(), d.data(), d.size());  // the link may lose it
    while (transport.ReceiveOne(0)) transport.ProcessReceived();
    while (transport.PendingWork() > 0) {
      transport.ProcessOutgoing();
      while (transport.SendOne()) {
      }
      transport.ProcessReceived();
      while (transport.DeliverOne()) {
      }
    }
    clock->Advance(10);
  }
  // A datagram completes at most one packet.
  if (delivered > datagrams.size()) Fail("more packets delivered than datagrams received");
}

}  // namespace fuzzing
