/*
 * Goes over the peers in rounds: it queues copies of reliable datagrams that are due, gives up
 * those out of retries, expires incomplete packets and forgets idle peers. Each round also reports
 * new drops, and one that follows enough freed memory has it returned to the system.
 * NothingToResend and IdleEnd tell the caller whether a round is needed and when to look again.
 */
#include "net/TransportResender.h"

#include <string>

#include "core/CAutoLock.h"
#include "core/LogFile.h"
#include "net/MVNPacket.h"
#include "platform/process/FreeMemory.h"
#include "platform/time/Clock.h"

using platform::IsDue;

void TransportResender::ResendRound(LogFile& lostLog) {
  // Done after ListLock is released, so the other threads don't wait while memory is returned.
  if (ResendRoundLocked(lostLog)) platform::ReturnFreeMemory();
}

bool TransportResender::ResendRoundLocked(LogFile& lostLog) {
  TransportState& s = state_;
  const uint32_t now = platform::NowMs();
  CAutoLock lock(s.listLock);
  s.peers.ForEach([&](const platform::SocketAddress&, PeerTable::Peer& peer) {
    PacketLists& lists = peer.lists;
    bool freed = false;
    for (auto it = lists.ResendList.begin(); it != lists.ResendList.end();) {
      Datagram& d = **it;
      if (!d.scheduled || !IsDue(now, d.next)) {
        ++it;
        continue;
      }
      // Cleared before the copy is queued, so that later rounds pass over this datagram until it
      // is scheduled again.
      d.scheduled = false;
      d.next = Datagram::kUnscheduled;
      // With 3 retries left, two due times queue a copy; the third reaches 0 and takes the path
      // below.
      if (--d.retries > 0) {
        s.QueueCopy(d);
        ++it;
        continue;
      }
      // Lost: it goes out once more, then the send thread frees it.
      d.retries = 0;
      // Must come before the push, which gives the datagram away and leaves `d` unusable.
      LogLost(lostLog, d);
      (void)s.send.Push(std::move(*it));  // full: dropped and counted
      it = lists.ResendList.erase(it);
      freed = true;
    }
    // Waits for the end of the loop, since a change to ResendList could invalidate `it`.
    if (freed) s.ReleaseWaiting(lists);
    s.discardedReassemblies += lists.ReassemblyList.Expire(now);
  });
  forgottenSinceReturn_ += s.peers.ForgetIdle(now);
  // Runs inside this hold of ListLock and takes it again, so the lock has to be re-entrant.
  ReportDrops(now);
  // Either bound is enough. Below both, the count of forgotten peers carries over to the next
  // round.
  if (!s.budget.TakeEmptiedAfter(kReturnMemoryBytes) && forgottenSinceReturn_ < kReturnMemoryPeers)
    return false;
  forgottenSinceReturn_ = 0;
  return true;
}

bool TransportResender::NothingToResend() {
  TransportState& s = state_;
  CAutoLock lock(s.listLock);
  // A drop report is made from the rounds, so while one is set they must go on even with empty
  // lists.
  if (s.dropReport) return false;
  bool nothing = true;
  s.peers.ForEach([&](const platform::SocketAddress&, PeerTable::Peer& p) {
    nothing = nothing && p.lists.ResendList.empty() && p.lists.ReassemblyList.Size() == 0;
  });
  uint32_t idleEnd = 0;
  return nothing && !(s.peers.NextIdleEnd(&idleEnd) && IsDue(platform::NowMs(), idleEnd));
}

uint32_t TransportResender::IdleEnd() {
  const uint32_t now = platform::NowMs();
  CAutoLock lock(state_.listLock);
  uint32_t idleEnd = 0;
  // The signed difference is right across the clock's wrap; an end already past gives a negative
  // one and is returned as it stands.
  if (state_.peers.NextIdleEnd(&idleEnd) &&
      static_cast<int32_t>(idleEnd - now) < int32_t{CPacketTransport::kQueueWaitMs})
    return idleEnd;
  return now + CPacketTransport::kQueueWaitMs;
}

void TransportResender::LogLost(LogFile& log, const Datagram& d) {
  constexpr int32_t kHeaderSize = TransportState::kHeaderSize;
  MVNPacket packet;
  // Only the type is logged: one too short to hold it logs 0, and the sum
  // is not looked at.
  (void)packet.SetBuffer(d.buffer.data() + kHeaderSize, d.Length() - kHeaderSize);
  (void)packet.Unseal();
  log.Write(2, "Lost Packet " + std::to_string(packet.GetType()) + ".\r\n");
}

void TransportResender::ReportDrops(uint32_t now) {
  CPacketTransport::DropReport report;
  {
    CAutoLock lock(state_.listLock);
    report = state_.dropReport;
  }
  // The first report needs no wait, because lastReportMs_ means nothing until `reported_` is set.
  if (!report || (reported_ && !platform::HasElapsed(now, lastReportMs_, 999))) return;
  const CPacketTransport::DropCounts total = state_.Drops();
  if (total == reportedDrops_) return;
  // Only the increase is passed on: a total of 12 after 9 were reported gives 3.
  const CPacketTransport::DropCounts since{total.foreign - reportedDrops_.foreign,
                                           total.malformed - reportedDrops_.malformed,
                                           total.noRoom - reportedDrops_.noRoom};
  reportedDrops_ = total;
  lastReportMs_ = now;
  reported_ = true;
  report(since);
}
