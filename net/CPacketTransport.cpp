#include "net/CPacketTransport.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/CAutoLock.h"
#include "core/LogFile.h"
#include "core/ThreadTimeStats.h"
#include "core/TraceLog.h"
#include "net/CEventQueue.h"
#include "net/DatagramFormat.h"
#include "net/MVNPacket.h"
#include "net/PacketLists.h"
#include "net/PeerTable.h"
#include "net/ReassemblyBudget.h"
#include "net/TransportLimits.h"
#include "platform/process/FreeMemory.h"
#include "platform/sockets/DatagramSocket.h"
#include "platform/threads/Event.h"
#include "platform/threads/Thread.h"
#include "platform/time/Clock.h"

namespace {

std::atomic<uint32_t> NextSequence{0};

using platform::IsDue;

bool IsPeerFailure(int error, bool receiving) {
  using namespace platform::socket_error;
  switch (error) {
    case kAddressFamily:
    case kAddressNotAvailable:
    case kNetworkUnreachable:
    case kConnectionAborted:
    case kConnectionReset:
    case kTimedOut:
    case kHostUnreachable:
      return true;
    case kNetworkDown:
      return receiving;
    default:
      return false;
  }
}

}  // namespace

class CPacketTransport::Core : public std::enable_shared_from_this<Core> {
 public:
  enum Role { kReceive, kSend, kDelivery, kProcess, kResend, kThreadCount };
  // The processing thread's pauses without work before it waits for work.
  static constexpr int kQuietPausesBeforeIdle = 8;

  Core() : stop_(platform::Event::Reset::Manual) {
    for (auto& flag : run_) flag = true;
  }

  ~Core() {
    if (socket_) socket_->Close();
  }

  // --- set-up -------------------------------------------------------------

  int OpenSocket(DeliveryCallback callback, uint16_t localPort, const char* localAddress) {
    if (socket_) return 0;
    uint32_t address = platform::kAnyAddress;
    if (localAddress) {
      auto parsed = platform::ParseDottedAddress(localAddress);
      if (!parsed) return 0;
      address = *parsed;
    }
    auto socket = platform::TheNetwork().OpenDatagramSocket();
    if (!socket) return 0;
    if (socket->Bind(address, localPort) != platform::socket_error::kOk) return 0;
    local_ = socket->LocalAddress();
    socket_ = std::move(socket);
    callback_ = std::move(callback);
    return 1;
  }

  void StartThreads() {
    static const char* const names[kThreadCount] = {
        "Receive Thread", "Send Thread", "Packet Thread", "Process Thread", "Resend Thread"};
    std::shared_ptr<Core> self = shared_from_this();
    for (int role = 0; role < kThreadCount; ++role) {
      threads_[role].Start([self, role] { self->Run(role); }, names[role]);
    }
  }

  // Stops the threads; never waits for the calling thread, which then leaves
  // its loop on its own (it holds the state alive until it does).
  void Shutdown() {
    if (socket_) socket_->Close();
    for (auto& flag : run_) flag = false;
    send_.Wake();
    delivery_.Wake();
    received_.Wake();
    outgoing_.Wake();
    resendWork_.Set();
    stop_.Set();
    for (auto& thread : threads_) {
      if (thread.IsCurrent()) continue;
      // A thread held up in a long callback is left to finish; it keeps the state alive.
      thread.Join(5000);
    }
  }

  bool ThreadsRunning() const {
    for (auto& thread : threads_)
      if (thread.Running()) return true;
    return false;
  }
  std::array<uint32_t, kThreadCount> ThreadIds() const {
    std::array<uint32_t, kThreadCount> ids{};
    for (int role = 0; role < kThreadCount; ++role) ids[role] = threads_[role].Id();
    return ids;
  }

  void SetServerAddress(const platform::SocketAddress& server) {
    CAutoLock lock(listLock_);
    anyPeer_ = false;
    server_ = server;
    hasServer_ = true;
    (void)peers_.Get(server, platform::NowMs());  // none is lost: the table is empty or has room
    acceptedSender_ = SenderKey(server);
  }

  void AcceptAnyPeer() {
    CAutoLock lock(listLock_);
    anyPeer_ = true;
    acceptedSender_ = kAnySender;
  }

  void SetDropReport(DropReport report) {
    CAutoLock lock(listLock_);
    dropReport_ = std::move(report);
  }

  void SetProbeHook(ProbeHook hook) {
    CAutoLock lock(listLock_);
    probeHook_ = std::move(hook);
  }

  void SetPeerForgotten(PeerForgotten hook) {
    CAutoLock lock(listLock_);
    peers_.SetForgotten(std::move(hook));
  }

  platform::SocketAddress LocalAddress() const { return local_; }

  // --- sending ------------------------------------------------------------

  void Send(const platform::SocketAddress& to, const uint8_t* bytes, int32_t length,
            int32_t interval, int32_t retries) {
    if (length < 0 || (length > 0 && !bytes)) return;
    auto d = std::make_unique<Datagram>();
    d->address = to;
    d->buffer.assign(static_cast<size_t>(length) + kHeaderSize, 0);
    if (length) std::memcpy(d->buffer.data() + kHeaderSize, bytes, static_cast<size_t>(length));
    d->interval = interval;
    d->retries = retries;
    outgoing_.Push(std::move(d));  // counted when full
  }

  bool ProcessOutgoing() {
    DatagramPtr d = outgoing_.Pop(&busy_);
    if (!d) return false;
    Stamp(*d);
    --busy_;
    return true;
  }

  // --- receiving ----------------------------------------------------------

  bool ProcessReceived() {
    DatagramPtr d = received_.Pop(&busy_);
    if (!d) return false;
    {
      CAutoLock lists(listLock_);
      Accept(std::move(d));
    }
    --busy_;
    return true;
  }

  enum class Received { kNone, kDatagram, kClosed };

  Received ReceiveOne(uint32_t waitMs) {
    if (!socket_) return Received::kClosed;
    uint8_t bytes[kMaxDatagram];
    platform::SocketAddress from;
    const platform::ReceiveResult r = socket_->ReceiveFrom(bytes, sizeof bytes, &from, waitMs);
    using namespace platform::socket_error;
    if (r.error == kWouldBlock) return Received::kNone;
    if (r.error == kInterrupted || r.error == kNotSocket) return Received::kClosed;
    if (r.truncated) return Received::kDatagram;  // longer than any datagram: dropped
    if (r.error != kOk) {
      if (IsPeerFailure(r.error, true)) AddFailedPeer(from);
      return Received::kDatagram;
    }
    if (!run_[kReceive] && threads_[kReceive].IsCurrent()) return Received::kClosed;
    // The client drops what its server did not send before it is queued, so
    // that a flood from elsewhere never holds the server's datagrams back.
    const uint64_t accepted = acceptedSender_;
    if (accepted != kAnySender && accepted != SenderKey(from)) {
      ++foreignDrops_;
      return Received::kDatagram;
    }
    if (r.bytes >= kHeaderSize && r.bytes <= kMaxDatagram) {
      // What breaks a rule of the format is dropped before it is queued, so
      // that no flood of it holds back the datagrams behind.
      if (datagram::Check(bytes, r.bytes).kind == datagram::Kind::kDropped) {
        ++malformedDrops_;
        return Received::kDatagram;
      }
      auto d = std::make_unique<Datagram>();
      d->address = from;
      d->buffer.assign(bytes, bytes + r.bytes);
      received_.Push(std::move(d));
    } else if (r.bytes != 1) {
      ++malformedDrops_;  // too short to hold a header
    } else {
      ProbeHook hook;
      {
        CAutoLock lock(listLock_);
        hook = probeHook_;
      }
      if (hook) hook(from);
    }
    return Received::kDatagram;
  }

  bool SendOne() {
    DatagramPtr d = send_.Pop(&busy_);
    if (!d) return false;
    // A copy of a datagram in the resend list goes out only while it awaits
    // its acknowledgement; the rest (sent once, acknowledgements, the last
    // send of a lost one) always.
    if (socket_ && (d->retries == 0 || ScheduleResend(*d))) {
      const int error = socket_->SendTo(d->address, d->buffer.data(), d->buffer.size());
      if (IsPeerFailure(error, false)) AddFailedPeer(d->address);
    }
    --busy_;
    return true;
  }

  bool DeliverOne() {
    DatagramPtr d;
    {
      // Taken and marked in one hold of ListLock: its sender holds work
      // until the callback is done, so the peer is not forgotten meanwhile.
      CAutoLock lists(listLock_);
      d = delivery_.Pop(&busy_);
      if (!d) return false;
      delivering_ = d->address;
      isDelivering_ = true;
    }
    Deliver(*d);
    {
      CAutoLock lists(listLock_);
      isDelivering_ = false;
    }
    --busy_;
    return true;
  }

  void ResendRound(LogFile& lostLog) {
    if (ResendRoundLocked(lostLog)) platform::ReturnFreeMemory();
  }

  // True when a burst has just let go of its memory: packets being rebuilt
  // that held kReturnMemoryBytes all ended, or kReturnMemoryPeers peers were
  // forgotten since the memory last went back. The allocator would keep
  // such memory; it goes back to the system outside the lock.
  static constexpr size_t kReturnMemoryBytes = size_t{1} << 20;
  static constexpr size_t kReturnMemoryPeers = 256;
  bool ResendRoundLocked(LogFile& lostLog) {
    const uint32_t now = platform::NowMs();
    CAutoLock lock(listLock_);
    peers_.ForEach([&](const platform::SocketAddress&, PeerTable::Peer& peer) {
      PacketLists& lists = peer.lists;
      bool freed = false;
      for (auto it = lists.ResendList.begin(); it != lists.ResendList.end();) {
        Datagram& d = **it;
        if (!d.scheduled || !IsDue(now, d.next)) {
          ++it;
          continue;
        }
        d.scheduled = false;
        d.next = Datagram::kUnscheduled;
        if (--d.retries > 0) {
          QueueCopy(d);
          ++it;
          continue;
        }
        // Lost: it goes out once more, then the send thread frees it.
        d.retries = 0;
        LogLost(lostLog, d);
        send_.Push(std::move(*it));
        it = lists.ResendList.erase(it);
        freed = true;
      }
      if (freed) ReleaseWaiting(lists);
      discardedReassemblies_ += lists.ReassemblyList.Expire(now);
    });
    forgottenSinceReturn_ += peers_.ForgetIdle(now);
    ReportDrops(now);
    if (!budget_.TakeEmptiedAfter(kReturnMemoryBytes) && forgottenSinceReturn_ < kReturnMemoryPeers)
      return false;
    forgottenSinceReturn_ = 0;
    return true;
  }

  // --- inspection ---------------------------------------------------------

  size_t OutgoingQueueSize() { return outgoing_.Size(); }
  size_t PendingWork() {
    return outgoing_.Size() + received_.Size() + send_.Size() + delivery_.Size() +
           static_cast<size_t>(busy_.load());
  }

  bool Settled() {
    if (busy_ != 0 || send_.Size() != 0 || delivery_.Size() != 0) return false;
    const uint32_t now = platform::NowMs();
    for (int role : {kSend, kDelivery, kProcess, kResend})
      if (!pausing_[role] || IsDue(now, pauseEnd_[role])) return false;
    // Woken for work, they are yet to fix the end of their pause.
    return (!idle_[kProcess] || NothingToProcess()) && (!idle_[kResend] || NothingToResend());
  }

  template <class F>
  size_t SumOverPeers(F f) {
    CAutoLock lock(listLock_);
    size_t n = 0;
    peers_.ForEach([&](const platform::SocketAddress&, PeerTable::Peer& p) { n += f(p.lists); });
    return n;
  }

  size_t PeerCount() {
    CAutoLock lock(listLock_);
    return peers_.Size();
  }

  size_t ReassemblyBytes() {
    CAutoLock lock(listLock_);
    return budget_.Bytes();
  }

  size_t ReassembliesDropped() {
    CAutoLock lock(listLock_);
    return budget_.DroppedPackets();
  }

  size_t FailedPeerCount() {
    CAutoLock lock(failedPeerLock_);
    return failedPeers_.size();
  }

  DropCounts Drops() {
    DropCounts d;
    d.foreign = foreignDrops_;
    d.malformed = malformedDrops_;
    d.noRoom = noRoomDrops_ + outgoing_.Dropped() + received_.Dropped() + send_.Dropped() +
               delivery_.Dropped();
    CAutoLock lock(listLock_);
    // The fragments of packets dropped for room, and what peers replaced for room awaited.
    d.noRoom += budget_.DroppedFragments() + peers_.GivenUpDatagrams();
    return d;
  }

  Load CurrentLoad() {
    Load load;
    load.outgoing = outgoing_.Size();
    load.received = received_.Size();
    load.send = send_.Size();
    load.delivery = delivery_.Size();
    CAutoLock lock(listLock_);
    peers_.ForEach([&](const platform::SocketAddress&, PeerTable::Peer& p) {
      const PacketLists& lists = p.lists;
      load.resendList = std::max(load.resendList, lists.ResendList.size());
      load.resendWaiting = std::max(load.resendWaiting, lists.ResendWaiting.size());
      load.reassembly = std::max(load.reassembly, lists.ReassemblyList.Size());
      load.reassemblyBytes = std::max(load.reassemblyBytes, lists.ReassemblyList.Bytes());
    });
    load.peers = peers_.Size();
    load.reassemblyBytesAll = budget_.Bytes();
    return load;
  }

 private:
  // --- threads ------------------------------------------------------------

  void Run(int role) {
    switch (role) {
      case kReceive:
        while (run_[kReceive])
          if (ReceiveOne(platform::DatagramSocket::kWaitForever) == Received::kClosed) break;
        break;
      case kSend:
        while (run_[kSend])
          if (!SendOne() && run_[kSend]) Pause(kSend, send_.Signal(), kQueueWaitMs);
        break;
      case kDelivery:
        TheThreadTimeStats.RegisterThread(platform::CurrentThreadId(), "Packet Thread");
        while (run_[kDelivery])
          if (!DeliverOne() && run_[kDelivery]) Pause(kDelivery, delivery_.Signal(), kQueueWaitMs);
        break;
      case kProcess: {
        bool worked = false;
        int quietPauses = 0;  // in a row, after rounds that found nothing
        for (int round = 1; run_[kProcess]; ++round) {
          worked = ProcessOutgoing() || worked;
          worked = ProcessReceived() || worked;
          if (round % kRoundsPerPause != 0) continue;
          quietPauses = worked ? 0 : quietPauses + 1;
          worked = false;
          PauseProcessing(quietPauses >= kQuietPausesBeforeIdle);
        }
        break;
      }
      case kResend: {
        LogFile lostLog;
        lostLog.SetFileName(kLostLogName);
        lostLog.SetMask(0xFFFFFFFFu);
        while (run_[kResend]) {
          PauseOnGrid(
              kResend, kResendRoundMs, resendWork_, [&] { return NothingToResend(); },
              [&] { return ResendIdleEnd(); });
          if (!run_[kResend]) break;
          ResendRound(lostLog);
        }
        break;  // the log writes its file as it goes out of scope
      }
    }
  }

  // A timed wait of a thread loop. While it lasts, its end is known, so that
  // Settled can tell a thread whose time has come from one still waiting.
  void Pause(int role, platform::Event& event, uint32_t ms) {
    PauseUntil(role, event, platform::NowMs() + ms);
  }

  void PauseUntil(int role, platform::Event& event, uint32_t end) {
    pauseEnd_[role] = end;
    pausing_[role] = true;
    event.WaitUntil(end);
    pausing_[role] = false;
  }

  bool NothingToProcess() { return outgoing_.Size() == 0 && received_.Size() == 0; }

  // Nothing for a resend round to do: no datagram awaits its acknowledgement,
  // no packet is being rebuilt, and no drop report watches the counts.
  bool NothingToResend() {
    CAutoLock lock(listLock_);
    if (dropReport_) return false;
    bool nothing = true;
    peers_.ForEach([&](const platform::SocketAddress&, PeerTable::Peer& p) {
      nothing = nothing && p.lists.ResendList.empty() && p.lists.ReassemblyList.Size() == 0;
    });
    uint32_t idleEnd = 0;
    return nothing && !(peers_.NextIdleEnd(&idleEnd) && IsDue(platform::NowMs(), idleEnd));
  }

  // When an idle resend thread must come back on its own: when the next
  // silent peer may be forgotten, or after the longest wait.
  uint32_t ResendIdleEnd() {
    const uint32_t now = platform::NowMs();
    CAutoLock lock(listLock_);
    uint32_t idleEnd = 0;
    if (peers_.NextIdleEnd(&idleEnd) && static_cast<int32_t>(idleEnd - now) < int32_t{kQueueWaitMs})
      return idleEnd;
    return now + kQueueWaitMs;
  }

  // A thread's pause of `periodMs` in its loop. While `nothingToDo` holds, the
  // thread waits for `work` instead of waking each period to find none; it
  // then ends its pause where one of those pauses would have ended, so work
  // waits as long as the pauses make it wait, no more, no less.
  template <class NothingToDo, class IdleEnd>
  void PauseOnGrid(int role, uint32_t periodMs, platform::Event& work, NothingToDo nothingToDo,
                   IdleEnd idleEnd) {
    const uint32_t start = platform::NowMs();
    if (nothingToDo()) {
      idle_[role] = true;
      while (run_[role] && nothingToDo()) PauseUntil(role, work, idleEnd());
      idle_[role] = false;
    }
    const uint32_t waited = platform::NowMs() - start;
    const uint32_t periods = std::max<uint32_t>(1, (waited + periodMs - 1) / periodMs);
    PauseUntil(role, stop_, start + periods * periodMs);
  }

  // The processing thread's pause after its tenth round. It waits for work
  // only once its rounds have found none for a while: while busy, nothing but
  // its pause wakes it.
  void PauseProcessing(bool mayIdle) {
    PauseOnGrid(
        kProcess, kProcessPauseMs, processWork_, [&] { return mayIdle && NothingToProcess(); },
        [] { return platform::NowMs() + kQueueWaitMs; });
  }

  // ListLock held: a datagram entered a resend list or a packet is being
  // rebuilt, which an idle resend thread must come back for.
  void ResendWorkCame() {
    if (idle_[kResend]) resendWork_.Set();
  }

  // --- helpers (callers hold the locks named) --------------------------------

  // ListLock held: a copy for the send queue of a datagram the resend list keeps.
  // A copy that finds the send queue full counts as sent and lost: the
  // datagram is timed for its next resend, never left waiting for a send.
  void QueueCopy(Datagram& d) {
    if (send_.Push(std::make_unique<Datagram>(d))) return;
    d.next = platform::NowMs() + static_cast<uint32_t>(d.interval);
    d.scheduled = true;
  }

  // True (and the resend timed from now) while the resend list still holds
  // the datagram `copy` was made of.
  bool ScheduleResend(const Datagram& copy) {
    const uint32_t sequence = copy.Header().sequence;
    CAutoLock lock(listLock_);
    PeerTable::Peer* peer = peers_.Find(copy.address);
    if (!peer) return false;
    for (DatagramPtr& d : peer->lists.ResendList) {
      if (d->Header().sequence != sequence) continue;
      d->next = platform::NowMs() + static_cast<uint32_t>(d->interval);
      d->scheduled = true;
      return true;
    }
    return false;
  }

  // The accepted sender as one word, for the receive thread to compare without a lock.
  static constexpr uint64_t kAnySender = ~uint64_t{0};
  static constexpr uint64_t kNoSender = ~uint64_t{0} - 1;
  static uint64_t SenderKey(const platform::SocketAddress& a) {
    return (uint64_t{a.address} << 16) | a.port;
  }

  // ListLock held: whether the transport holds datagrams of `address` outside
  // its lists: queued to be processed or delivered, or in the callback's hands.
  bool HoldsDatagramsOf(const platform::SocketAddress& address) {
    return (isDelivering_ && delivering_ == address) || received_.Holds(address) ||
           delivery_.Holds(address);
  }

  // ListLock held: whether a datagram from `from` is taken at all.
  bool IsPeerAddress(const platform::SocketAddress& from) const {
    return anyPeer_ || (hasServer_ && from == server_);
  }

  // ListLock held: a reliable datagram takes a free place among the five or waits for one.
  void EnqueueReliable(PacketLists& lists, DatagramPtr d) {
    if (lists.ResendWaiting.empty() && lists.ResendList.size() < PacketLists::kResendLimit) {
      QueueCopy(*d);
      lists.ResendList.push_back(std::move(d));
      ResendWorkCame();
    } else if (lists.ResendWaiting.size() < TransportLimits::kResendWaiting) {
      lists.ResendWaiting.push_back(std::move(d));
    } else {
      ++noRoomDrops_;
    }
  }

  // ListLock held.
  void ReleaseWaiting(PacketLists& lists) {
    while (!lists.ResendWaiting.empty() && lists.ResendList.size() < PacketLists::kResendLimit) {
      QueueCopy(*lists.ResendWaiting.front());
      lists.ResendList.push_back(std::move(lists.ResendWaiting.front()));
      lists.ResendWaiting.pop_front();
      ResendWorkCame();
    }
  }

  // Numbers the packet's datagrams and queues them; a reliable packet's enter
  // the resend list in order, under one hold of ListLock.
  void Stamp(const Datagram& packet) {
    const uint8_t* bytes = packet.buffer.data() + kHeaderSize;
    const int32_t size = packet.Length() - kHeaderSize;
    const int32_t count = datagram::DatagramCount(size);
    if (count == 0) {
      TheTraceLog << "* ERR = "
                  << "Transport "
                  << "packet too large: " << size << "\r\n";
      return;
    }
    const bool reliable = packet.retries > 0;
    const uint32_t first = NextSequence.fetch_add(static_cast<uint32_t>(count));
    std::vector<std::vector<uint8_t>> pieces = datagram::Split(bytes, size, reliable, first);
    std::unique_ptr<CAutoLock> hold;
    if (reliable) hold = std::make_unique<CAutoLock>(listLock_);
    PacketLists* lists = nullptr;
    if (reliable) {
      PeerTable::Peer* peer = peers_.Get(packet.address, platform::NowMs());
      if (!peer) {
        noRoomDrops_ += static_cast<uint64_t>(count);
        return;
      }
      lists = &peer->lists;
    }
    for (std::vector<uint8_t>& piece : pieces) {
      auto d = std::make_unique<Datagram>();
      d->address = packet.address;
      d->interval = packet.interval;
      d->retries = packet.retries;
      d->buffer = std::move(piece);
      if (reliable)
        EnqueueReliable(*lists, std::move(d));
      else
        send_.Push(std::move(d));
    }
  }

  // ListLock held.
  void Accept(DatagramPtr d) {
    if (!IsPeerAddress(d->address)) {
      ++foreignDrops_;
      return;
    }
    // Only a datagram that passed its checks makes a peer.
    const datagram::Checked checked = datagram::Check(d->buffer.data(), d->Length());
    if (checked.kind == datagram::Kind::kDropped) {
      ++malformedDrops_;
      return;
    }
    const uint32_t now = platform::NowMs();
    PeerTable::Peer* peer = peers_.Heard(d->address, now);
    if (!peer) {
      ++noRoomDrops_;
      return;
    }
    PacketLists* lists = &peer->lists;
    const DatagramHeader& h = checked.header;
    if (checked.kind == datagram::Kind::kAcknowledgement) {
      auto& resend = lists->ResendList;
      auto entry = std::find_if(resend.begin(), resend.end(), [&](const DatagramPtr& e) {
        return e->Header().sequence == h.sequence;
      });
      if (entry == resend.end()) return;  // unknown or already acknowledged
      resend.erase(entry);
      peer->acknowledged = true;
      ReleaseWaiting(*lists);
      return;
    }
    if (h.Flags() & DatagramHeader::kReliable) {
      auto ack = std::make_unique<Datagram>();
      ack->address = d->address;
      const auto bytes = datagram::Acknowledgement(h.sequence);
      ack->buffer.assign(bytes.begin(), bytes.end());
      send_.Push(std::move(ack));
    }
    if (lists->RecentSequences.IsDuplicate(h.sequence, now)) return;
    if (checked.kind == datagram::Kind::kPacket) {
      delivery_.Push(std::move(d));
      return;
    }
    auto whole = std::make_unique<Datagram>();
    const ReassemblyTable::Joined joined = lists->ReassemblyList.Join(
        h, d->buffer.data() + kHeaderSize, d->Length() - kHeaderSize, now, &whole->buffer);
    if (joined == ReassemblyTable::Joined::kNoRoom) ++noRoomDrops_;
    if (joined == ReassemblyTable::Joined::kWaiting) ResendWorkCame();
    if (joined != ReassemblyTable::Joined::kComplete) return;
    whole->address = d->address;
    delivery_.Push(std::move(whole));
  }

  // The one place where what packet handling throws ends: traced, and that
  // packet dropped; the connection goes on.
  void Deliver(const Datagram& d) {
    if (!callback_) return;
    try {
      callback_(d.address, d.buffer.data() + kHeaderSize, d.Length() - kHeaderSize);
    } catch (MVNPacketException* e) {
      delete e;
      TracePacketFailure("packet read past its end");
    } catch (const std::exception& e) {
      TracePacketFailure(e.what());
    } catch (...) {
      TracePacketFailure("packet handler failed");
    }
  }

  static void TracePacketFailure(const char* what) {
    TheTraceLog << "* ERR = "
                << "PacketThread " << what << "\r\n";
  }

  // "Lost Packet %u." with the first word of the lost datagram's bytes, opened
  // as a packet (0 when they are too short to hold one).
  void LogLost(LogFile& log, const Datagram& d) {
    MVNPacket packet;
    packet.SetBuffer(d.buffer.data() + kHeaderSize, d.Length() - kHeaderSize);
    packet.Unseal();
    log.Write(2, "Lost Packet " + std::to_string(packet.GetType()) + ".\r\n");
  }

  void AddFailedPeer(const platform::SocketAddress& address) {
    CAutoLock lock(failedPeerLock_);
    // Each peer once, and a bounded number of them: nothing reads the list.
    if (failedPeers_.size() < TransportLimits::kFailedPeers) failedPeers_.insert(address);
  }

  // Resend thread: the drops since the last report, at most once a second.
  void ReportDrops(uint32_t now) {
    DropReport report;
    {
      CAutoLock lock(listLock_);
      report = dropReport_;
    }
    if (!report || (reported_ && !platform::HasElapsed(now, lastReportMs_, 999))) return;
    const DropCounts total = Drops();
    if (total == reportedDrops_) return;
    const DropCounts since{total.foreign - reportedDrops_.foreign,
                           total.malformed - reportedDrops_.malformed,
                           total.noRoom - reportedDrops_.noRoom};
    reportedDrops_ = total;
    lastReportMs_ = now;
    reported_ = true;
    report(since);
  }

  std::unique_ptr<platform::DatagramSocket> socket_;
  platform::SocketAddress local_;
  DeliveryCallback callback_;
  ProbeHook probeHook_;

  // What the processing thread takes: either queue's push ends its wait for work.
  platform::Event processWork_{platform::Event::Reset::Auto};
  CEventQueue outgoing_{TransportLimits::kQueue, TransportLimits::kQueuePerAddress, &processWork_};
  CEventQueue received_{TransportLimits::kQueue, TransportLimits::kQueuePerAddress, &processWork_};
  CEventQueue send_{TransportLimits::kQueue, TransportLimits::kQueuePerAddress};
  CEventQueue delivery_{TransportLimits::kQueue, TransportLimits::kQueuePerAddress};
  CLock listLock_;
  CLock failedPeerLock_;
  std::set<platform::SocketAddress> failedPeers_;

  ReassemblyBudget budget_{TransportLimits::kReassemblyBytesAll};
  size_t forgottenSinceReturn_ = 0;  // ListLock
  PeerTable peers_{TransportLimits::kPeers, &budget_,
                   [this](const platform::SocketAddress& a) { return HoldsDatagramsOf(a); }};
  platform::SocketAddress delivering_;  // the sender of the packet in the callback's hands
  bool isDelivering_ = false;
  platform::SocketAddress server_;
  bool hasServer_ = false;
  bool anyPeer_ = false;
  std::atomic<uint64_t> acceptedSender_{kNoSender};

  std::atomic<uint64_t> foreignDrops_{0};
  std::atomic<uint64_t> malformedDrops_{0};
  std::atomic<uint64_t> noRoomDrops_{0};
  DropReport dropReport_;
  // Resend thread only.
  DropCounts reportedDrops_;
  uint32_t lastReportMs_ = 0;
  bool reported_ = false;

  std::atomic<bool> run_[kThreadCount];
  platform::Event stop_;
  platform::Thread threads_[kThreadCount];
  std::atomic<int> busy_{0};
  std::atomic<bool> pausing_[kThreadCount] = {};
  std::atomic<bool> idle_[kThreadCount] = {};  // waiting for work, not for time
  platform::Event resendWork_{platform::Event::Reset::Auto};
  std::atomic<uint32_t> pauseEnd_[kThreadCount] = {};

 public:
  std::atomic<size_t> discardedReassemblies_{0};
};

CPacketTransport::CPacketTransport() : core_(std::make_shared<Core>()) {}

CPacketTransport::~CPacketTransport() {
  core_->Shutdown();
}

int CPacketTransport::Open(DeliveryCallback callback, uint16_t localPort,
                           const char* localAddress) {
  if (!core_->OpenSocket(std::move(callback), localPort, localAddress)) return 0;
  core_->StartThreads();
  return 1;
}

int CPacketTransport::OpenSocket(DeliveryCallback callback, uint16_t localPort,
                                 const char* localAddress) {
  return core_->OpenSocket(std::move(callback), localPort, localAddress);
}

platform::SocketAddress CPacketTransport::LocalAddress() const {
  return core_->LocalAddress();
}

void CPacketTransport::SetServerAddress(const platform::SocketAddress& server) {
  core_->SetServerAddress(server);
}

void CPacketTransport::AcceptAnyPeer() {
  core_->AcceptAnyPeer();
}

void CPacketTransport::SetProbeHook(ProbeHook hook) {
  core_->SetProbeHook(std::move(hook));
}

void CPacketTransport::SetPeerForgotten(PeerForgotten hook) {
  core_->SetPeerForgotten(std::move(hook));
}

void CPacketTransport::SetDropReport(DropReport report) {
  core_->SetDropReport(std::move(report));
}

CPacketTransport::DropCounts CPacketTransport::Drops() const {
  return core_->Drops();
}

CPacketTransport::Load CPacketTransport::CurrentLoad() const {
  return core_->CurrentLoad();
}

void CPacketTransport::Send(const platform::SocketAddress& to, const uint8_t* bytes, int32_t length,
                            int32_t interval, int32_t retries) {
  core_->Send(to, bytes, length, interval, retries);
}

void CPacketTransport::ProcessOutgoing() {
  core_->ProcessOutgoing();
}

void CPacketTransport::ProcessReceived() {
  core_->ProcessReceived();
}

bool CPacketTransport::SendOne() {
  return core_->SendOne();
}

bool CPacketTransport::ReceiveOne(uint32_t waitMs) {
  return core_->ReceiveOne(waitMs) == Core::Received::kDatagram;
}

bool CPacketTransport::DeliverOne() {
  return core_->DeliverOne();
}

void CPacketTransport::ResendRound(LogFile& lostLog) {
  core_->ResendRound(lostLog);
}

size_t CPacketTransport::PendingWork() const {
  return core_->PendingWork();
}

size_t CPacketTransport::OutgoingQueueSize() const {
  return core_->OutgoingQueueSize();
}

bool CPacketTransport::Settled() const {
  return core_->Settled();
}

size_t CPacketTransport::ResendListSize() const {
  return core_->SumOverPeers([](PacketLists& l) { return l.ResendList.size(); });
}

size_t CPacketTransport::ResendWaitingSize() const {
  return core_->SumOverPeers([](PacketLists& l) { return l.ResendWaiting.size(); });
}

size_t CPacketTransport::ReassemblyListSize() const {
  return core_->SumOverPeers([](PacketLists& l) { return l.ReassemblyList.Size(); });
}

size_t CPacketTransport::DiscardedReassemblies() const {
  return core_->discardedReassemblies_;
}

size_t CPacketTransport::ReassembliesDropped() const {
  return core_->ReassembliesDropped();
}

size_t CPacketTransport::ReassemblyBytes() const {
  return core_->ReassemblyBytes();
}

size_t CPacketTransport::PeerCount() const {
  return core_->PeerCount();
}

size_t CPacketTransport::FailedPeerCount() const {
  return core_->FailedPeerCount();
}

bool CPacketTransport::ThreadsRunning() const {
  return core_->ThreadsRunning();
}

std::array<uint32_t, 5> CPacketTransport::ThreadIds() const {
  return core_->ThreadIds();
}

uint32_t CPacketTransport::PeekNextSequence() {
  return NextSequence.load();
}
