#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>

#include "core/CLock.h"
#include "net/CEventQueue.h"
#include "net/CPacketTransport.h"
#include "net/PacketLists.h"
#include "net/PeerTable.h"
#include "net/ReassemblyBudget.h"
#include "net/TransportLimits.h"
#include "platform/sockets/DatagramSocket.h"
#include "platform/threads/Event.h"

// What the transport's threads share: the socket, the four queues between
// them, and, under ListLock (listLock), the peer table with each peer's
// resend, waiting and reassembly lists. Each thread's work is a class of its
// own over this state (TransportReceiver, TransportProcessor, TransportSender,
// TransportDelivery, TransportResender); none of them owns any of it.
//
// The queues: outgoing (Send to the processing thread), received (receive
// thread to the processing thread), send (to the send thread) and delivery
// (whole packets to the delivery thread). A datagram taken off a queue counts
// in `busy` until its thread is done with it.
struct TransportState {
  using DropCounts = CPacketTransport::DropCounts;
  static constexpr int32_t kHeaderSize = CPacketTransport::kHeaderSize;

  // The accepted sender as one word, for the receive thread to compare without a lock.
  static constexpr uint64_t kAnySender = ~uint64_t{0};
  static constexpr uint64_t kNoSender = ~uint64_t{0} - 1;
  static uint64_t SenderKey(const platform::SocketAddress& a) {
    return (uint64_t{a.address} << 16) | a.port;
  }

  // ListLock held: a copy for the send queue of a datagram the resend list keeps.
  // A copy that finds the send queue full counts as sent and lost: the
  // datagram is timed for its next resend, never left waiting for a send.
  void QueueCopy(Datagram& d);
  // ListLock held: datagrams waiting for a place in the resend list take the free ones.
  void ReleaseWaiting(PacketLists& lists);
  // ListLock held: a datagram entered a resend list or a packet is being
  // rebuilt, which an idle resend thread must come back for.
  void ResendWorkCame();
  // ListLock held: whether the transport holds datagrams of `address` outside
  // its lists: queued to be processed or delivered, or in the callback's hands.
  bool HoldsDatagramsOf(const platform::SocketAddress& address);
  // ListLock held: whether a datagram from `from` is taken at all.
  bool IsPeerAddress(const platform::SocketAddress& from) const {
    return anyPeer || (hasServer && from == server);
  }
  // Whether a socket error tells of the peer rather than of the socket.
  static bool IsPeerFailure(int error, bool receiving);
  void AddFailedPeer(const platform::SocketAddress& address);
  // Takes ListLock.
  DropCounts Drops();

  std::unique_ptr<platform::DatagramSocket> socket;
  platform::SocketAddress local;
  CPacketTransport::DeliveryCallback callback;
  CPacketTransport::ProbeHook probeHook;  // ListLock

  // What the processing thread takes: either queue's push ends its wait for work.
  platform::Event processWork{platform::Event::Reset::Auto};
  CEventQueue outgoing{TransportLimits::kQueue, TransportLimits::kQueuePerAddress, &processWork};
  CEventQueue received{TransportLimits::kQueue, TransportLimits::kQueuePerAddress, &processWork};
  CEventQueue send{TransportLimits::kQueue, TransportLimits::kQueuePerAddress};
  CEventQueue delivery{TransportLimits::kQueue, TransportLimits::kQueuePerAddress};
  std::atomic<int> busy{0};

  CLock listLock;
  CLock failedPeerLock;
  std::set<platform::SocketAddress> failedPeers;  // failedPeerLock

  // ListLock, all of them.
  ReassemblyBudget budget{TransportLimits::kReassemblyBytesAll};
  PeerTable peers{TransportLimits::kPeers, &budget,
                  [this](const platform::SocketAddress& a) { return HoldsDatagramsOf(a); }};
  platform::SocketAddress delivering;  // the sender of the packet in the callback's hands
  bool isDelivering = false;
  platform::SocketAddress server;
  bool hasServer = false;
  bool anyPeer = false;
  CPacketTransport::DropReport dropReport;
  std::atomic<uint64_t> acceptedSender{kNoSender};

  std::atomic<uint64_t> foreignDrops{0};
  std::atomic<uint64_t> malformedDrops{0};
  std::atomic<uint64_t> noRoomDrops{0};
  std::atomic<size_t> discardedReassemblies{0};

  // The resend thread waits for work, not for time; what it waits on.
  std::atomic<bool> resendIdle{false};
  platform::Event resendWork{platform::Event::Reset::Auto};
};
