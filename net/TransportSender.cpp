/*
 * Puts one queued datagram on the socket per call, holding ListLock only to look up a resend
 * copy's original, not during the send itself.
 */
#include "net/TransportSender.h"

#include "core/CAutoLock.h"
#include "platform/time/Clock.h"

bool TransportSender::SendOne() {
  TransportState& s = state_;
  DatagramPtr d = s.send.Pop(&s.busy);
  if (!d) return false;
  if (s.socket && (d->retries == 0 || ScheduleResend(*d))) {
    const int error = s.socket->SendTo(d->address, d->buffer.data(), d->buffer.size());
    if (TransportState::IsPeerFailure(error, false)) s.AddFailedPeer(d->address);
  }
  // Pop was handed this counter, so a datagram that is dropped unsent must come through here too.
  --s.busy;
  return true;
}

bool TransportSender::ScheduleResend(const Datagram& copy) {
  const uint32_t sequence = copy.Header().sequence;
  CAutoLock lock(state_.listLock);
  PeerTable::Peer* peer = state_.peers.Find(copy.address);
  if (!peer) return false;
  for (DatagramPtr& d : peer->lists.ResendList) {
    if (d->Header().sequence != sequence) continue;
    d->next = platform::NowMs() + static_cast<uint32_t>(d->interval);
    d->scheduled = true;
    return true;
  }
  return false;
}
