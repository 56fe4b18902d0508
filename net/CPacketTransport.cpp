#include "net/CPacketTransport.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <map>
#include <set>
#include <string>

#include "core/CAutoLock.h"
#include "core/LogFile.h"
#include "core/ThreadTimeStats.h"
#include "core/TraceLog.h"
#include "net/CEventQueue.h"
#include "net/MVNPacket.h"
#include "net/PacketLists.h"
#include "platform/sockets/DatagramSocket.h"
#include "platform/threads/Event.h"
#include "platform/threads/Thread.h"
#include "platform/time/Clock.h"

namespace {

std::atomic<uint32_t> NextSequence{0};

// "At or before now" for a time at most half the clock's range away.
bool IsDue(uint32_t nowMs, uint32_t whenMs) {
  return static_cast<int32_t>(nowMs - whenMs) >= 0;
}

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

  Core() : stop_(platform::Event::Reset::Manual) {
    for (auto& flag : run_) flag = true;
  }

  ~Core() {
    if (socket_) socket_->Close();
    FreeEverything();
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

  void SetServerAddress(const platform::SocketAddress& server) {
    CAutoLock lock(listLock_);
    anyPeer_ = false;
    server_ = server;
    hasServer_ = true;
    peers_[server];
  }

  void AcceptAnyPeer() {
    CAutoLock lock(listLock_);
    anyPeer_ = true;
  }

  void SetProbeHook(ProbeHook hook) {
    CAutoLock lock(listLock_);
    probeHook_ = std::move(hook);
  }

  platform::SocketAddress LocalAddress() const { return local_; }

  // --- sending ------------------------------------------------------------

  void Send(const platform::SocketAddress& to, const uint8_t* bytes, int32_t length,
            int32_t interval, int32_t retries) {
    if (length < 0 || (length > 0 && !bytes)) return;
    auto* d = new Datagram;
    d->address = to;
    d->buffer.assign(static_cast<size_t>(length) + kHeaderSize, 0);
    if (length) std::memcpy(d->buffer.data() + kHeaderSize, bytes, static_cast<size_t>(length));
    d->length = length + kHeaderSize;
    d->interval = interval;
    d->retries = retries;
    outgoing_.Push(d);
  }

  void ProcessOutgoing() {
    {
      CAutoLock lock(listLock_);
      for (auto& [address, lists] : peers_) ReleaseWaiting(lists);
    }
    Datagram* d = outgoing_.Pop(&busy_);
    if (!d) return;
    Stamp(d);
    --busy_;
  }

  // --- receiving ----------------------------------------------------------

  void ProcessReceived() {
    Datagram* d = received_.Pop(&busy_);
    if (!d) return;
    {
      // The reference-count lock first, as the send thread takes it to free.
      CAutoLock refs(refCountLock_);
      CAutoLock lists(listLock_);
      if (!Accept(d)) delete d;
    }
    --busy_;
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
    if (r.bytes >= kHeaderSize && r.bytes <= kMaxDatagram) {
      auto* d = new Datagram;
      d->address = from;
      d->buffer.assign(bytes, bytes + r.bytes);
      d->length = r.bytes;
      received_.Push(d);
    } else if (r.bytes == 1) {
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
    Datagram* d = send_.Pop(&busy_);
    if (!d) return false;
    if (!d->acknowledged && d->references > 0 && socket_) {
      const int error =
          socket_->SendTo(d->address, d->buffer.data(), static_cast<size_t>(d->length));
      if (IsPeerFailure(error, false)) AddFailedPeer(d->address);
    }
    {
      CAutoLock refs(refCountLock_);
      const int32_t had = d->references--;
      if ((d->retries > 0 && !d->acknowledged) || had > 1) {
        d->next = platform::NowMs() + static_cast<uint32_t>(d->interval);
        d->scheduled = true;
      } else {
        delete d;
      }
    }
    --busy_;
    return true;
  }

  bool DeliverOne() {
    Datagram* d = delivery_.Pop(&busy_);
    if (!d) return false;
    try {
      if (callback_) callback_(d->address, d->buffer.data() + kHeaderSize, d->length - kHeaderSize);
    } catch (MVNPacketException* e) {
      TheTraceLog << "* ERR = "
                  << "PacketThread "
                  << "packet read past its end"
                  << "\r\n";
      delete e;
    } catch (const std::exception& e) {
      TheTraceLog << "* ERR = "
                  << "PacketThread " << e.what() << "\r\n";
    } catch (...) {
      TheTraceLog << "* ERR = "
                  << "PacketThread "
                  << "packet handler failed"
                  << "\r\n";
    }
    delete d;
    --busy_;
    return true;
  }

  void ResendRound(LogFile& lostLog) {
    const uint32_t now = platform::NowMs();
    CAutoLock refs(refCountLock_);
    CAutoLock lock(listLock_);
    for (auto& [address, lists] : peers_) {
      bool freed = false;
      LockedCursorList<Datagram>& resend = lists.ResendList;
      resend.First();
      while (resend.Next()) {
        Datagram* d = resend.Current();
        if (!d->scheduled || !IsDue(now, d->next)) continue;
        d->scheduled = false;
        d->next = Datagram::kUnscheduled;
        --d->retries;
        if (d->retries <= 0) {
          d->retries = 0;
          resend.RemoveCurrent();
          freed = true;
          LogLost(lostLog, *d);
        }
        QueueForSend(d);
      }
      if (freed) ReleaseWaiting(lists);
      LockedCursorList<Datagram>& reassembly = lists.ReassemblyList;
      reassembly.First();
      while (reassembly.Next()) {
        Datagram* d = reassembly.Current();
        if (d->scheduled && IsDue(now, d->next)) {
          reassembly.DeleteCurrent();
          ++discardedReassemblies_;
        }
      }
    }
  }

  // --- inspection ---------------------------------------------------------

  size_t PendingWork() {
    return outgoing_.Size() + received_.Size() + send_.Size() + delivery_.Size() +
           static_cast<size_t>(busy_.load());
  }

  bool Settled() {
    if (busy_ != 0 || send_.Size() != 0 || delivery_.Size() != 0) return false;
    const uint32_t now = platform::NowMs();
    for (int role : {kSend, kDelivery, kProcess, kResend})
      if (!pausing_[role] || IsDue(now, pauseEnd_[role])) return false;
    return true;
  }

  template <class F>
  size_t SumOverPeers(F f) {
    CAutoLock lock(listLock_);
    size_t n = 0;
    for (auto& [address, lists] : peers_) n += f(lists);
    return n;
  }

  size_t FailedPeerCount() {
    CAutoLock lock(failedPeerLock_);
    return failedPeers_.size();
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
      case kProcess:
        for (int round = 1; run_[kProcess]; ++round) {
          ProcessOutgoing();
          ProcessReceived();
          if (round % kRoundsPerPause == 0) Pause(kProcess, stop_, kProcessPauseMs);
        }
        break;
      case kResend: {
        LogFile lostLog;
        lostLog.SetFileName(kLostLogName);
        lostLog.SetMask(0xFFFFFFFFu);
        while (run_[kResend]) {
          Pause(kResend, stop_, kResendRoundMs);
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
    const uint32_t end = platform::NowMs() + ms;
    pauseEnd_[role] = end;
    pausing_[role] = true;
    event.WaitUntil(end);
    pausing_[role] = false;
  }

  // --- helpers (callers hold the locks named) --------------------------------

  void QueueForSend(Datagram* d) {
    ++d->references;
    send_.Push(d);
  }

  // ListLock held.
  PacketLists* PeerFor(const platform::SocketAddress& address) { return &peers_[address]; }

  // ListLock held: the lists of the peer a received datagram comes from, or
  // nullptr when that sender is not a peer.
  PacketLists* AcceptedPeer(const platform::SocketAddress& from) {
    if (anyPeer_) return &peers_[from];
    if (hasServer_ && from == server_) return &peers_[from];
    return nullptr;
  }

  // ListLock held: a reliable datagram takes a free place among the five or waits for one.
  void EnqueueReliable(PacketLists& lists, Datagram* d) {
    if (lists.ResendWaiting.empty() && lists.ResendList.Count < PacketLists::kResendLimit) {
      lists.ResendList.AddTail(d);
      QueueForSend(d);
    } else {
      lists.ResendWaiting.push_back(d);
    }
  }

  // ListLock held.
  void ReleaseWaiting(PacketLists& lists) {
    while (!lists.ResendWaiting.empty() && lists.ResendList.Count < PacketLists::kResendLimit) {
      Datagram* d = lists.ResendWaiting.front();
      lists.ResendWaiting.pop_front();
      lists.ResendList.AddTail(d);
      QueueForSend(d);
    }
  }

  void Stamp(Datagram* d) {
    const int32_t total = d->length;
    const bool reliable = d->retries > 0;
    const uint8_t reliableFlag = reliable ? DatagramHeader::kReliable : 0;
    if (total <= kMaxDatagram) {
      DatagramHeader h;
      h.control = DatagramHeader::MakeControl(static_cast<uint32_t>(total), reliableFlag, 0);
      h.sequence = NextSequence++;
      d->SetHeader(h);
      if (reliable) {
        CAutoLock lock(listLock_);
        EnqueueReliable(*PeerFor(d->address), d);
      } else {
        QueueForSend(d);
      }
      return;
    }
    // A remainder of 1000 to 1011 bytes would give a last fragment the peer
    // never counts as complete: zero bytes fill the packet to a whole number of
    // pieces instead, and its last fragment then carries none of them.
    int32_t packet = total - kHeaderSize;
    int32_t remainder = packet % kMaxPayload;
    const int32_t padded = remainder >= 1000 ? packet + (kMaxPayload - remainder) : packet;
    const int32_t paddedTotal = padded + kHeaderSize;
    if (paddedTotal > 0xFFFF) {
      TheTraceLog << "* ERR = "
                  << "Transport "
                  << "packet too large: " << packet << "\r\n";
      delete d;
      return;
    }
    remainder = padded % kMaxPayload;
    const int32_t count = padded / kMaxPayload + 1;
    const uint8_t flags = DatagramHeader::kFragment | reliableFlag;
    std::unique_ptr<CAutoLock> hold;
    if (reliable) hold = std::make_unique<CAutoLock>(listLock_);
    PacketLists* lists = reliable ? PeerFor(d->address) : nullptr;
    uint32_t group = 0;
    for (int32_t i = 0; i < count; ++i) {
      auto* f = new Datagram;
      f->address = d->address;
      f->interval = d->interval;
      f->retries = d->retries;
      f->buffer.assign(kMaxDatagram, 0);
      const int32_t start = i * kMaxPayload;
      int32_t take;
      if (i < count - 1) {
        take = kMaxPayload;
        f->length = kMaxDatagram;
      } else {
        take = remainder;
        f->length = paddedTotal % kMaxPayload + kHeaderSize;
      }
      // Bytes past the real packet are the zero fill.
      const int32_t real = std::max(0, std::min(take, packet - start));
      if (real > 0)
        std::memcpy(f->buffer.data() + kHeaderSize, d->buffer.data() + kHeaderSize + start,
                    static_cast<size_t>(real));
      DatagramHeader h;
      h.control = DatagramHeader::MakeControl(static_cast<uint32_t>(paddedTotal), flags,
                                              static_cast<uint8_t>(i));
      h.sequence = NextSequence++;
      if (i == 0) group = h.sequence;
      h.group = group;
      f->SetHeader(h);
      if (reliable)
        EnqueueReliable(*lists, f);
      else
        QueueForSend(f);
    }
    delete d;
  }

  // RefCountLock and ListLock held. True when the datagram was kept (queued or
  // merged into an entry that now owns its bytes); false when it is to be freed.
  bool Accept(Datagram* d) {
    const DatagramHeader h = d->Header();
    const uint8_t flags = h.Flags();
    if (flags & DatagramHeader::kReservedFlags) return false;
    PacketLists* lists = AcceptedPeer(d->address);
    if (!lists) return false;
    if (flags & DatagramHeader::kAcknowledgement) {
      if (d->length != kHeaderSize || flags != DatagramHeader::kAcknowledgement) return false;
      LockedCursorList<Datagram>& resend = lists->ResendList;
      resend.First();
      while (resend.Next()) {
        Datagram* entry = resend.Current();
        if (entry->Header().sequence != h.sequence) continue;
        resend.RemoveCurrent();
        entry->acknowledged = 1;
        QueueForSend(entry);
        ReleaseWaiting(*lists);
        break;
      }
      return false;
    }
    // A datagram cut short on the way is dropped before it is acknowledged, so
    // that the sender's resend still brings the whole one.
    if (!HasItsLength(d, h)) return false;
    if (flags & DatagramHeader::kReliable) {
      auto* ack = new Datagram;
      ack->address = d->address;
      ack->buffer.assign(kHeaderSize, 0);
      ack->length = kHeaderSize;
      DatagramHeader a;
      a.control = 0x00000100u;
      a.sequence = h.sequence;
      ack->SetHeader(a);
      QueueForSend(ack);
    }
    if (lists->RecentSequences.IsDuplicate(h.sequence, platform::NowMs())) return false;
    if (flags & DatagramHeader::kFragment) {
      Reassemble(*lists, d, h);
      return false;
    }
    if (h.Index() != 0 || h.group != 0) return false;
    delivery_.Push(d);
    return true;
  }

  // A data datagram is as long as its total; a fragment fills exactly its own
  // place in a packet of its total.
  static bool HasItsLength(const Datagram* d, const DatagramHeader& h) {
    const int32_t total = h.Total();
    if (!(h.Flags() & DatagramHeader::kFragment)) return d->length == total;
    const int32_t count = total / kMaxPayload + 1;
    const int32_t index = h.Index();
    if (index >= count) return false;
    const int32_t expected = index < count - 1 ? kMaxPayload : total - index * kMaxPayload;
    return d->length - kHeaderSize == expected;
  }

  // Joins a fragment (of the right size) to the packet its group opened; a
  // repeated index or a total other than the entry's is dropped.
  void Reassemble(PacketLists& lists, Datagram* fragment, const DatagramHeader& h) {
    const int32_t index = h.Index();
    const int32_t total = h.Total();
    const int32_t payload = fragment->length - kHeaderSize;
    const int32_t count = total / kMaxPayload + 1;
    const size_t offset = kHeaderSize + static_cast<size_t>(index) * kMaxPayload;

    LockedCursorList<Datagram>& reassembly = lists.ReassemblyList;
    reassembly.First();
    while (reassembly.Next()) {
      Datagram* entry = reassembly.Current();
      const DatagramHeader eh = entry->Header();
      if (eh.group != h.group) continue;
      if (eh.Total() != total || entry->arrived[static_cast<size_t>(index)]) return;
      std::memcpy(entry->buffer.data() + offset, fragment->buffer.data() + kHeaderSize,
                  static_cast<size_t>(payload));
      entry->arrived[static_cast<size_t>(index)] = true;
      // Reliable pieces may wait for a place in the sender's resend list: a
      // packet is given up only when no new piece came for the whole time.
      entry->next = platform::NowMs() + kReassemblyTimeoutMs;
      if (--entry->retries == 0) {
        reassembly.RemoveCurrent();
        delivery_.Push(entry);
      }
      return;
    }
    auto* entry = new Datagram;
    entry->address = fragment->address;
    entry->buffer.assign(static_cast<size_t>(total) + kHeaderSize, 0);
    entry->length = total + kHeaderSize;
    std::memcpy(entry->buffer.data(), fragment->buffer.data(), kHeaderSize);
    std::memcpy(entry->buffer.data() + offset, fragment->buffer.data() + kHeaderSize,
                static_cast<size_t>(payload));
    entry->arrived.assign(static_cast<size_t>(count), false);
    entry->arrived[static_cast<size_t>(index)] = true;
    entry->retries = count - 1;
    entry->next = platform::NowMs() + kReassemblyTimeoutMs;
    entry->scheduled = true;
    if (entry->retries == 0)
      delivery_.Push(entry);
    else
      reassembly.AddTail(entry);
  }

  void LogLost(LogFile& log, const Datagram& d) {
    MVNPacket packet;
    packet.SetBuffer(d.buffer.data() + kHeaderSize, d.length - kHeaderSize);
    packet.Unseal();
    uint16_t word = 0;
    try {
      packet.GetWord(word);
    } catch (MVNPacketException* e) {
      delete e;  // too short to hold a word: logged as 0
    }
    log.Write(2, "Lost Packet " + std::to_string(word) + ".\r\n");
  }

  void AddFailedPeer(const platform::SocketAddress& address) {
    CAutoLock lock(failedPeerLock_);
    // Each peer once: nothing reads the list, and a failing peer must not grow it without end.
    failedPeers_.insert(address);
  }

  void FreeEverything() {
    std::set<Datagram*> all;
    for (CEventQueue* q : {&outgoing_, &received_, &send_, &delivery_})
      for (Datagram* d : q->TakeAll()) all.insert(d);
    CAutoLock lock(listLock_);
    for (auto& [address, lists] : peers_) {
      for (LockedCursorList<Datagram>* list : {&lists.ResendList, &lists.ReassemblyList}) {
        list->First();
        while (list->Next()) {
          all.insert(list->Current());
          list->RemoveCurrent();
        }
      }
      for (Datagram* d : lists.ResendWaiting) all.insert(d);
      lists.ResendWaiting.clear();
    }
    for (Datagram* d : all) delete d;
  }

  std::unique_ptr<platform::DatagramSocket> socket_;
  platform::SocketAddress local_;
  DeliveryCallback callback_;
  ProbeHook probeHook_;

  CEventQueue outgoing_;
  CEventQueue received_;
  CEventQueue send_;
  CEventQueue delivery_;
  CLock listLock_;
  CLock refCountLock_;
  CLock failedPeerLock_;
  std::set<platform::SocketAddress> failedPeers_;

  std::map<platform::SocketAddress, PacketLists> peers_;
  platform::SocketAddress server_;
  bool hasServer_ = false;
  bool anyPeer_ = false;

  std::atomic<bool> run_[kThreadCount];
  platform::Event stop_;
  platform::Thread threads_[kThreadCount];
  std::atomic<int> busy_{0};
  std::atomic<bool> pausing_[kThreadCount] = {};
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

bool CPacketTransport::Settled() const {
  return core_->Settled();
}

size_t CPacketTransport::ResendListSize() const {
  return core_->SumOverPeers(
      [](PacketLists& l) { return static_cast<size_t>(l.ResendList.Count); });
}

size_t CPacketTransport::ResendWaitingSize() const {
  return core_->SumOverPeers([](PacketLists& l) { return l.ResendWaiting.size(); });
}

size_t CPacketTransport::ReassemblyListSize() const {
  return core_->SumOverPeers(
      [](PacketLists& l) { return static_cast<size_t>(l.ReassemblyList.Count); });
}

size_t CPacketTransport::DiscardedReassemblies() const {
  return core_->discardedReassemblies_;
}

size_t CPacketTransport::FailedPeerCount() const {
  return core_->FailedPeerCount();
}

bool CPacketTransport::ThreadsRunning() const {
  return core_->ThreadsRunning();
}

uint32_t CPacketTransport::PeekNextSequence() {
  return NextSequence.load();
}
