/*
 * Moves datagrams from a peer's waiting list through its resend list to the send queue, and wakes
 * an idle resend thread when that gives it work. The resend list keeps the original while the
 * queue gets a copy, so either can go without the other. The rest sorts socket errors, remembers
 * failed peers and adds up the drop counts.
 */
#include "net/TransportState.h"

#include "core/CAutoLock.h"
#include "platform/time/Clock.h"

void TransportState::QueueCopy(Datagram& d) {
  if (send.Push(std::make_unique<Datagram>(d))) return;
  d.next = platform::NowMs() + static_cast<uint32_t>(d.interval);
  d.scheduled = true;
}

void TransportState::ReleaseWaiting(PacketLists& lists) {
  while (!lists.ResendWaiting.empty() && lists.ResendList.size() < PacketLists::kResendLimit) {
    // Copied before the move below, which leaves the front pointer null.
    QueueCopy(*lists.ResendWaiting.front());
    lists.ResendList.push_back(std::move(lists.ResendWaiting.front()));
    lists.ResendWaiting.pop_front();
    ResendWorkCame();
  }
}

void TransportState::ResendWorkCame() {
  if (resendIdle) resendWork.Set();
}

bool TransportState::HoldsDatagramsOf(const platform::SocketAddress& address) {
  return (isDelivering && delivering == address) || received.Holds(address) ||
         delivery.Holds(address);
}

bool TransportState::IsPeerFailure(int error, bool receiving) {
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

void TransportState::AddFailedPeer(const platform::SocketAddress& address) {
  CAutoLock lock(failedPeerLock);
  // Each peer once, and a bounded number of them: nothing reads the list.
  if (failedPeers.size() < TransportLimits::kFailedPeers) failedPeers.insert(address);
}

TransportState::DropCounts TransportState::Drops() {
  DropCounts d;
  d.foreign = foreignDrops;
  d.malformed = malformedDrops;
  d.noRoom =
      noRoomDrops + outgoing.Dropped() + received.Dropped() + send.Dropped() + delivery.Dropped();
  // The counts above are read without ListLock, so the total is not a snapshot of one moment.
  CAutoLock lock(listLock);
  // The fragments of packets dropped for room, and what peers replaced for room awaited.
  d.noRoom += budget.DroppedFragments() + peers.GivenUpDatagrams();
  return d;
}
