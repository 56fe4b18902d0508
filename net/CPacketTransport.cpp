#include "net/CPacketTransport.h"

#include <algorithm>
#include <cstring>

#include "core/CAutoLock.h"
#include "core/LogFile.h"
#include "core/ThreadTimeStats.h"
#include "net/TransportDelivery.h"
#include "net/TransportProcessor.h"
#include "net/TransportReceiver.h"
#include "net/TransportResender.h"
#include "net/TransportSender.h"
#include "net/TransportState.h"
#include "platform/threads/Event.h"
#include "platform/threads/Thread.h"
#include "platform/time/Clock.h"

using platform::IsDue;

// The transport's threads over the state they share: each thread's loop runs
// the steps of its own worker, and pauses so that Settled can tell a thread
// whose time has come from one still waiting.
class CPacketTransport::Core : public std::enable_shared_from_this<Core> {
 public:
  enum Role { kReceive, kSend, kDelivery, kProcess, kResend, kThreadCount };
  // The processing thread's pauses without work before it waits for work.
  static constexpr int kQuietPausesBeforeIdle = 8;

  Core() : stop_(platform::Event::Reset::Manual) {
    for (auto& flag : run_) flag = true;
  }

  ~Core() {
    if (state_.socket) state_.socket->Close();
  }

  // --- set-up -------------------------------------------------------------

  int OpenSocket(DeliveryCallback callback, uint16_t localPort, const char* localAddress) {
    if (state_.socket) return 0;
    uint32_t address = platform::kAnyAddress;
    if (localAddress) {
      auto parsed = platform::ParseDottedAddress(localAddress);
      if (!parsed) return 0;
      address = *parsed;
    }
    auto socket = platform::TheNetwork().OpenDatagramSocket();
    if (!socket) return 0;
    if (socket->Bind(address, localPort) != platform::socket_error::kOk) return 0;
    state_.local = socket->LocalAddress();
    state_.socket = std::move(socket);
    state_.callback = std::move(callback);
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
    if (state_.socket) state_.socket->Close();
    for (auto& flag : run_) flag = false;
    state_.send.Wake();
    state_.delivery.Wake();
    state_.received.Wake();
    state_.outgoing.Wake();
    state_.resendWork.Set();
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
    CAutoLock lock(state_.listLock);
    state_.anyPeer = false;
    state_.server = server;
    state_.hasServer = true;
    (void)state_.peers.Get(server,
                           platform::NowMs());  // none is lost: the table is empty or has room
    state_.acceptedSender = TransportState::SenderKey(server);
  }

  void AcceptAnyPeer() {
    CAutoLock lock(state_.listLock);
    state_.anyPeer = true;
    state_.acceptedSender = TransportState::kAnySender;
  }

  void SetDropReport(DropReport report) {
    CAutoLock lock(state_.listLock);
    state_.dropReport = std::move(report);
  }

  void SetProbeHook(ProbeHook hook) {
    CAutoLock lock(state_.listLock);
    state_.probeHook = std::move(hook);
  }

  void SetPeerForgotten(PeerForgotten hook) {
    CAutoLock lock(state_.listLock);
    state_.peers.SetForgotten(std::move(hook));
  }

  platform::SocketAddress LocalAddress() const { return state_.local; }

  // --- the steps ------------------------------------------------------------

  void Send(const platform::SocketAddress& to, const uint8_t* bytes, int32_t length,
            int32_t interval, int32_t retries) {
    if (length < 0 || (length > 0 && !bytes)) return;
    auto d = std::make_unique<Datagram>();
    d->address = to;
    d->buffer.assign(static_cast<size_t>(length) + kHeaderSize, 0);
    if (length) std::memcpy(d->buffer.data() + kHeaderSize, bytes, static_cast<size_t>(length));
    d->interval = interval;
    d->retries = retries;
    (void)state_.outgoing.Push(std::move(d));  // dropped and counted when full
  }

  // --- inspection ---------------------------------------------------------

  size_t OutgoingQueueSize() { return state_.outgoing.Size(); }
  size_t PendingWork() {
    return state_.outgoing.Size() + state_.received.Size() + state_.send.Size() +
           state_.delivery.Size() + static_cast<size_t>(state_.busy.load());
  }

  bool Settled() {
    if (state_.busy != 0 || state_.send.Size() != 0 || state_.delivery.Size() != 0) return false;
    const uint32_t now = platform::NowMs();
    for (int role : {kSend, kDelivery, kProcess, kResend})
      if (!pausing_[role] || IsDue(now, pauseEnd_[role])) return false;
    // Woken for work, they are yet to fix the end of their pause.
    return (!idle_[kProcess] || NothingToProcess()) &&
           (!state_.resendIdle || resender.NothingToResend());
  }

  template <class F>
  size_t SumOverPeers(F f) {
    CAutoLock lock(state_.listLock);
    size_t n = 0;
    state_.peers.ForEach(
        [&](const platform::SocketAddress&, PeerTable::Peer& p) { n += f(p.lists); });
    return n;
  }

  size_t PeerCount() {
    CAutoLock lock(state_.listLock);
    return state_.peers.Size();
  }

  size_t ReassemblyBytes() {
    CAutoLock lock(state_.listLock);
    return state_.budget.Bytes();
  }

  size_t ReassembliesDropped() {
    CAutoLock lock(state_.listLock);
    return state_.budget.DroppedPackets();
  }

  size_t DiscardedReassemblies() const { return state_.discardedReassemblies; }

  size_t FailedPeerCount() {
    CAutoLock lock(state_.failedPeerLock);
    return state_.failedPeers.size();
  }

  DropCounts Drops() { return state_.Drops(); }

  Load CurrentLoad() {
    Load load;
    load.outgoing = state_.outgoing.Size();
    load.received = state_.received.Size();
    load.send = state_.send.Size();
    load.delivery = state_.delivery.Size();
    CAutoLock lock(state_.listLock);
    state_.peers.ForEach([&](const platform::SocketAddress&, PeerTable::Peer& p) {
      const PacketLists& lists = p.lists;
      load.resendList = std::max(load.resendList, lists.ResendList.size());
      load.resendWaiting = std::max(load.resendWaiting, lists.ResendWaiting.size());
      load.reassembly = std::max(load.reassembly, lists.ReassemblyList.Size());
      load.reassemblyBytes = std::max(load.reassemblyBytes, lists.ReassemblyList.Bytes());
    });
    load.peers = state_.peers.Size();
    load.reassemblyBytesAll = state_.budget.Bytes();
    return load;
  }

 private:
  // --- threads ------------------------------------------------------------

  void Run(int role) {
    switch (role) {
      case kReceive:
        while (run_[kReceive])
          if (receiver.ReceiveOne(platform::DatagramSocket::kWaitForever) ==
              TransportReceiver::Received::kClosed)
            break;
        break;
      case kSend:
        while (run_[kSend])
          if (!sender.SendOne() && run_[kSend]) Pause(kSend, state_.send.Signal(), kQueueWaitMs);
        break;
      case kDelivery:
        TheThreadTimeStats.RegisterThread(platform::CurrentThreadId(), "Packet Thread");
        while (run_[kDelivery])
          if (!delivery.DeliverOne() && run_[kDelivery])
            Pause(kDelivery, state_.delivery.Signal(), kQueueWaitMs);
        break;
      case kProcess: {
        bool worked = false;
        int quietPauses = 0;  // in a row, after rounds that found nothing
        for (int round = 1; run_[kProcess]; ++round) {
          worked = processor.ProcessOutgoing() || worked;
          worked = processor.ProcessReceived() || worked;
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
              kResend, kResendRoundMs, state_.resendWork,
              [&] { return resender.NothingToResend(); }, [&] { return resender.IdleEnd(); });
          if (!run_[kResend]) break;
          resender.ResendRound(lostLog);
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

  bool NothingToProcess() { return state_.outgoing.Size() == 0 && state_.received.Size() == 0; }

  // Whether the thread waits for work, not for time; the resend thread's
  // flag is shared, as work that comes for it wakes it.
  std::atomic<bool>& Idle(int role) { return role == kResend ? state_.resendIdle : idle_[role]; }

  // A thread's pause of `periodMs` in its loop. While `nothingToDo` holds, the
  // thread waits for `work` instead of waking each period to find none; it
  // then ends its pause where one of those pauses would have ended, so work
  // waits as long as the pauses make it wait, no more, no less.
  template <class NothingToDo, class IdleEnd>
  void PauseOnGrid(int role, uint32_t periodMs, platform::Event& work, NothingToDo nothingToDo,
                   IdleEnd idleEnd) {
    const uint32_t start = platform::NowMs();
    if (nothingToDo()) {
      Idle(role) = true;
      while (run_[role] && nothingToDo()) PauseUntil(role, work, idleEnd());
      Idle(role) = false;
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
        kProcess, kProcessPauseMs, state_.processWork,
        [&] { return mayIdle && NothingToProcess(); },
        [] { return platform::NowMs() + kQueueWaitMs; });
  }

  TransportState state_;
  std::atomic<bool> run_[kThreadCount];
  platform::Event stop_;
  platform::Thread threads_[kThreadCount];
  std::atomic<bool> pausing_[kThreadCount] = {};
  std::atomic<bool> idle_[kThreadCount] = {};  // waiting for work, not for time
  std::atomic<uint32_t> pauseEnd_[kThreadCount] = {};

 public:
  // Each thread's work, over the state above; the steps of the public
  // interface run them directly.
  TransportReceiver receiver{state_,
                             [this] { return !run_[kReceive] && threads_[kReceive].IsCurrent(); }};
  TransportProcessor processor{state_};
  TransportSender sender{state_};
  TransportDelivery delivery{state_};
  TransportResender resender{state_};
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
  core_->processor.ProcessOutgoing();
}

void CPacketTransport::ProcessReceived() {
  core_->processor.ProcessReceived();
}

bool CPacketTransport::SendOne() {
  return core_->sender.SendOne();
}

bool CPacketTransport::ReceiveOne(uint32_t waitMs) {
  return core_->receiver.ReceiveOne(waitMs) == TransportReceiver::Received::kDatagram;
}

bool CPacketTransport::DeliverOne() {
  return core_->delivery.DeliverOne();
}

void CPacketTransport::ResendRound(LogFile& lostLog) {
  core_->resender.ResendRound(lostLog);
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
  return core_->DiscardedReassemblies();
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
  return TransportProcessor::PeekNextSequence();
}
