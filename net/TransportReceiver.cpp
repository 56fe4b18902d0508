#include "net/TransportReceiver.h"

#include "core/CAutoLock.h"
#include "net/DatagramFormat.h"

TransportReceiver::Received TransportReceiver::ReceiveOne(uint32_t waitMs) {
  TransportState& s = state_;
  if (!s.socket) return Received::kClosed;
  uint8_t bytes[CPacketTransport::kMaxDatagram];
  platform::SocketAddress from;
  const platform::ReceiveResult r = s.socket->ReceiveFrom(bytes, sizeof bytes, &from, waitMs);
  using namespace platform::socket_error;
  if (r.error == kWouldBlock) return Received::kNone;
  if (r.error == kInterrupted || r.error == kNotSocket) return Received::kClosed;
  if (r.truncated) return Received::kDatagram;  // longer than any datagram: dropped
  if (r.error != kOk) {
    if (TransportState::IsPeerFailure(r.error, true)) s.AddFailedPeer(from);
    return Received::kDatagram;
  }
  if (closing_()) return Received::kClosed;
  // The client drops what its server did not send before it is queued, so
  // that a flood from elsewhere never holds the server's datagrams back.
  const uint64_t accepted = s.acceptedSender;
  if (accepted != TransportState::kAnySender && accepted != TransportState::SenderKey(from)) {
    ++s.foreignDrops;
    return Received::kDatagram;
  }
  if (r.bytes >= TransportState::kHeaderSize && r.bytes <= CPacketTransport::kMaxDatagram) {
    // What breaks a rule of the format is dropped before it is queued, so
    // that no flood of it holds back the datagrams behind.
    if (datagram::Check(bytes, r.bytes).kind == datagram::Kind::kDropped) {
      ++s.malformedDrops;
      return Received::kDatagram;
    }
    auto d = std::make_unique<Datagram>();
    d->address = from;
    d->buffer.assign(bytes, bytes + r.bytes);
    (void)s.received.Push(std::move(d));  // full: dropped and counted
  } else if (r.bytes != 1) {
    ++s.malformedDrops;  // too short to hold a header
  } else {
    CPacketTransport::ProbeHook hook;
    {
      CAutoLock lock(s.listLock);
      hook = s.probeHook;
    }
    if (hook) hook(from);
  }
  return Received::kDatagram;
}
