#pragma once

#include <cstddef>
#include <cstdint>

#include "net/TransportState.h"

class LogFile;

// The resend thread's work, one round at a time: each peer's datagrams whose
// acknowledgement is overdue are queued again, or, out of retries, logged as
// lost and sent a last time; packets being rebuilt past their deadline go,
// silent peers are forgotten, and the drop report hears of new drops (at
// most once a second).
class TransportResender {
 public:
  explicit TransportResender(TransportState& state) : state_(state) {}

  // One round; lost packets go to `lostLog`. Memory a burst has let go of
  // goes back to the system after it, outside the lock.
  void ResendRound(LogFile& lostLog);
  // Nothing for a round to do: no datagram awaits its acknowledgement, no
  // packet is being rebuilt, no silent peer is due to go, and no drop report
  // watches the counts.
  bool NothingToResend();
  // When an idle resend thread must come back on its own: when the next
  // silent peer may be forgotten, or after the longest wait.
  uint32_t IdleEnd();

  // A round lets memory go back once packets being rebuilt that held this
  // many bytes all ended, or this many peers were forgotten since it last did.
  static constexpr size_t kReturnMemoryBytes = size_t{1} << 20;
  static constexpr size_t kReturnMemoryPeers = 256;

 private:
  // True when a burst has just let go of its memory.
  bool ResendRoundLocked(LogFile& lostLog);
  // "Lost Packet %u." with the first word of the lost datagram's bytes, opened
  // as a packet (0 when they are too short to hold one).
  void LogLost(LogFile& log, const Datagram& d);
  void ReportDrops(uint32_t now);

  TransportState& state_;
  size_t forgottenSinceReturn_ = 0;
  // What the drop report has heard of.
  CPacketTransport::DropCounts reportedDrops_;
  uint32_t lastReportMs_ = 0;
  bool reported_ = false;
};
