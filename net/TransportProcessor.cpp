/*
 * Moves datagrams between the queues of TransportState, one for each call. Stamp feeds the send
 * queue, directly or through a peer's resend list, and Accept feeds the delivery queue, directly
 * or through reassembly. The peers and their lists are touched only under ListLock. What finds no
 * room is dropped and counted, not waited for.
 */
#include "net/TransportProcessor.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "core/CAutoLock.h"
#include "core/TraceLog.h"
#include "net/DatagramFormat.h"
#include "platform/time/Clock.h"

namespace {

// Atomic because transports on different threads may draw from it; past its largest value it wraps
// to 0.
std::atomic<uint32_t> NextSequence{0};

}  // namespace

uint32_t TransportProcessor::PeekNextSequence() {
  return NextSequence.load();
}

bool TransportProcessor::ProcessOutgoing() {
  DatagramPtr d = state_.outgoing.Pop(&state_.busy);
  if (!d) return false;
  Stamp(*d);
  // Lowered only after Stamp has queued its results, so the transport doesn't look idle while a
  // packet is between two queues.
  --state_.busy;
  return true;
}

bool TransportProcessor::ProcessReceived() {
  DatagramPtr d = state_.received.Pop(&state_.busy);
  if (!d) return false;
  {
    CAutoLock lists(state_.listLock);
    Accept(std::move(d));
  }
  --state_.busy;
  return true;
}

void TransportProcessor::EnqueueReliable(PacketLists& lists, DatagramPtr d) {
  // A free place is not enough: while others wait, a new datagram lines up behind them, or it
  // would overtake them.
  if (lists.ResendWaiting.empty() && lists.ResendList.size() < PacketLists::kResendLimit) {
    // The copy goes out, while the original stays in the list for later resends.
    state_.QueueCopy(*d);
    lists.ResendList.push_back(std::move(d));
    state_.ResendWorkCame();
  } else if (lists.ResendWaiting.size() < TransportLimits::kResendWaiting) {
    lists.ResendWaiting.push_back(std::move(d));
  } else {
    ++state_.noRoomDrops;
  }
}

void TransportProcessor::Stamp(const Datagram& packet) {
  constexpr int32_t kHeaderSize = TransportState::kHeaderSize;
  const uint8_t* bytes = packet.buffer.data() + kHeaderSize;
  const int32_t size = packet.Length() - kHeaderSize;
  const int32_t count = datagram::DatagramCount(size);
  // A count of 0 means the size can't be split; the packet is dropped before it uses up a sequence
  // number.
  if (count == 0) {
    TheTraceLog << "* ERR = "
                << "Transport "
                << "packet too large: " << size << "\r\n";
    return;
  }
  const bool reliable = packet.retries > 0;
  // One atomic step reserves the whole run: with the counter at 100 and 3 datagrams, this packet
  // has 100 to 102 and the next starts at 103.
  const uint32_t first = NextSequence.fetch_add(static_cast<uint32_t>(count));
  std::vector<std::vector<uint8_t>> pieces = datagram::Split(bytes, size, reliable, first);
  std::unique_ptr<CAutoLock> hold;
  // Held until the function returns, because `lists` points into the peer table. An unreliable
  // packet touches no peer and goes without the lock.
  if (reliable) hold = std::make_unique<CAutoLock>(state_.listLock);
  PacketLists* lists = nullptr;
  if (reliable) {
    PeerTable::Peer* peer = state_.peers.Get(packet.address, platform::NowMs());
    if (!peer) {
      // Each datagram counts as a drop, and the numbers reserved above stay unused.
      state_.noRoomDrops += static_cast<uint64_t>(count);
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
      (void)state_.send.Push(std::move(d));  // full: dropped and counted
  }
}

void TransportProcessor::Accept(DatagramPtr d) {
  constexpr int32_t kHeaderSize = TransportState::kHeaderSize;
  TransportState& s = state_;
  if (!s.IsPeerAddress(d->address)) {
    ++s.foreignDrops;
    return;
  }
  // Only a datagram that passed its checks makes a peer.
  const datagram::Checked checked = datagram::Check(d->buffer.data(), d->Length());
  if (checked.kind == datagram::Kind::kDropped) {
    ++s.malformedDrops;
    return;
  }
  const uint32_t now = platform::NowMs();
  PeerTable::Peer* peer = s.peers.Heard(d->address, now);
  if (!peer) {
    ++s.noRoomDrops;
    return;
  }
  PacketLists* lists = &peer->lists;
  const DatagramHeader& h = checked.header;
  if (checked.kind == datagram::Kind::kAcknowledgement) {
    auto& resend = lists->ResendList;
    // Only the resend list is searched: datagrams in ResendWaiting have not been sent, so no
    // acknowledgement can be for them.
    auto entry = std::find_if(resend.begin(), resend.end(), [&](const DatagramPtr& e) {
      return e->Header().sequence == h.sequence;
    });
    if (entry == resend.end()) return;  // unknown or already acknowledged
    resend.erase(entry);
    peer->acknowledged = true;
    // The erase left a free place, so the waiting datagrams get their turn now.
    s.ReleaseWaiting(*lists);
    return;
  }
  // Comes before the duplicate test: a repeat may mean that the earlier acknowledgement was lost,
  // and without a new one the peer would go on resending.
  if (h.Flags() & DatagramHeader::kReliable) {
    auto ack = std::make_unique<Datagram>();
    ack->address = d->address;
    const auto bytes = datagram::Acknowledgement(h.sequence);
    ack->buffer.assign(bytes.begin(), bytes.end());
    (void)s.send.Push(std::move(ack));  // full: dropped and counted; the peer sends again
  }
  if (lists->RecentSequences.IsDuplicate(h.sequence, now)) return;
  if (checked.kind == datagram::Kind::kPacket) {
    (void)s.delivery.Push(std::move(d));  // full: dropped and counted
    return;
  }
  auto whole = std::make_unique<Datagram>();
  const ReassemblyTable::Joined joined = lists->ReassemblyList.Join(
      h, d->buffer.data() + kHeaderSize, d->Length() - kHeaderSize, now, &whole->buffer);
  if (joined == ReassemblyTable::Joined::kNoRoom) ++s.noRoomDrops;
  // An incomplete packet needs resend rounds even with nothing to resend, since they expire it if
  // its pieces stop coming.
  if (joined == ReassemblyTable::Joined::kWaiting) s.ResendWorkCame();
  if (joined != ReassemblyTable::Joined::kComplete) return;
  // Join has filled the buffer with header and packet, so only the sender is still to be set.
  whole->address = d->address;
  (void)s.delivery.Push(std::move(whole));  // full: dropped and counted
}
