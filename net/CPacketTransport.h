#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "net/DatagramFormat.h"
#include "platform/sockets/SocketAddress.h"

class LogFile;

// The reliable datagram transport over one UDP socket: sequence numbers,
// acknowledgement and resending of reliable datagrams, a duplicate filter,
// and splitting of large packets with their reassembly. Open starts the five
// threads (receive, send, delivery "Packet Thread", processing, resend); the
// destructor stops them, also when it runs on one of them.
class CPacketTransport {
 public:
  using DeliveryCallback =
      std::function<void(platform::SocketAddress from, const uint8_t* bytes, int32_t length)>;
  using ProbeHook = std::function<void(const platform::SocketAddress& from)>;
  // Told, on a transport thread, of each peer the transport forgets.
  using PeerForgotten = std::function<void(const platform::SocketAddress& peer)>;

  // Datagrams dropped on the way in or out, by why.
  struct DropCounts {
    uint64_t foreign = 0;    // from an address that is not a peer
    uint64_t malformed = 0;  // against a rule of the datagram format, or too short for one
    uint64_t noRoom = 0;     // found a queue, the resend wait, the reassembly or peer table full
    friend bool operator==(const DropCounts&, const DropCounts&) = default;
  };
  using DropReport = std::function<void(const DropCounts& sinceLastReport)>;

  static constexpr int32_t kHeaderSize = datagram::kHeaderSize;
  static constexpr int32_t kMaxDatagram = datagram::kMaxDatagram;
  static constexpr uint32_t kResendRoundMs = 125;
  static constexpr uint32_t kProcessPauseMs = 15;
  static constexpr int kRoundsPerPause = 10;
  static constexpr uint32_t kQueueWaitMs = 60000;
  static constexpr const char* kLostLogName = "PacketLost.Log";

  CPacketTransport();
  virtual ~CPacketTransport();
  CPacketTransport(const CPacketTransport&) = delete;
  CPacketTransport& operator=(const CPacketTransport&) = delete;

  // Opens the socket and starts the threads; 0 when the socket can't be made or bound.
  [[nodiscard]] int Open(DeliveryCallback callback, uint16_t localPort, const char* localAddress);
  // Opens and binds the socket only; the caller drives the steps below itself.
  [[nodiscard]] int OpenSocket(DeliveryCallback callback, uint16_t localPort,
                               const char* localAddress);
  platform::SocketAddress LocalAddress() const;

  // The one peer whose datagrams are taken and to whom acknowledgements go.
  void SetServerAddress(const platform::SocketAddress& server);
  // For a server: every sender is a peer of its own, acknowledged at its address.
  void AcceptAnyPeer();
  void SetProbeHook(ProbeHook hook);
  // A peer that sent nothing for PeerTable::kIdleMs and holds no work is
  // forgotten, as is one that makes room for another; `hook` hears of each,
  // so that what the owner keeps for it can go too. It runs under the
  // transport's ListLock: it must not call the transport.
  void SetPeerForgotten(PeerForgotten hook);
  // Called from the resend round, at most once a second, when more datagrams
  // were dropped since the last call.
  void SetDropReport(DropReport report);

  // Queues a copy of the bytes for `to`; retries 0 sends once, more makes it reliable.
  void Send(const platform::SocketAddress& to, const uint8_t* bytes, int32_t length,
            int32_t interval, int32_t retries);

  // One step of the processing thread each: at most one datagram.
  void ProcessOutgoing();
  void ProcessReceived();

  // The other threads' single steps, for callers that drive the transport themselves.
  // Sends (or frees) one datagram of the send queue; false when it was empty.
  bool SendOne();
  // Receives at most one datagram, waiting up to `waitMs` real ms; false when none came.
  bool ReceiveOne(uint32_t waitMs);
  // Delivers one whole packet to the callback; false when none was queued.
  bool DeliverOne();
  // One pass of the resend loop (without its pause); lost packets go to `lostLog`.
  void ResendRound(LogFile& lostLog);

  // Datagrams queued or being handled by a thread; 0 when the transport is idle.
  size_t PendingWork() const;
  // Datagrams waiting in the outgoing queue for the processing thread.
  size_t OutgoingQueueSize() const;
  // True when every thread waits (for work or for its pause to end) and none
  // is due at this time: nothing more happens until the clock moves or a
  // datagram comes in. Lets a test move a manual clock only then.
  bool Settled() const;
  size_t ResendListSize() const;
  size_t ResendWaitingSize() const;
  size_t ReassemblyListSize() const;
  size_t FailedPeerCount() const;
  DropCounts Drops() const;

  // What waits in the transport now, against the bounds of TransportLimits:
  // each queue, and the largest of each peer's lists.
  struct Load {
    size_t outgoing = 0, received = 0, send = 0, delivery = 0;
    size_t resendList = 0, resendWaiting = 0, reassembly = 0, reassemblyBytes = 0;
    size_t peers = 0, reassemblyBytesAll = 0;  // of the whole transport
  };
  Load CurrentLoad() const;
  // Incomplete packets dropped at their deadline so far.
  size_t DiscardedReassemblies() const;
  // Incomplete packets dropped so far to make room for others.
  size_t ReassembliesDropped() const;
  // The bytes all packets being rebuilt hold now (bounded by TransportLimits).
  size_t ReassemblyBytes() const;
  size_t PeerCount() const;
  bool ThreadsRunning() const;
  // The ids of the five threads (receive, send, delivery, processing,
  // resend); 0 for one not started.
  std::array<uint32_t, 5> ThreadIds() const;

  // The process-wide sequence counter (0 at start, never reset).
  static uint32_t PeekNextSequence();

  class Core;

 private:
  std::shared_ptr<Core> core_;
};
