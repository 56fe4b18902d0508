/*
 * Takes one packet from the delivery queue, runs the callback on it and then clears the marks that
 * show it in progress. The busy count is lowered last, so the packet counts as work until its
 * handler is done.
 */
#include "net/TransportDelivery.h"

#include <exception>

#include "core/CAutoLock.h"
#include "core/TraceLog.h"
#include "net/MVNPacketException.h"

bool TransportDelivery::DeliverOne() {
  TransportState& s = state_;
  DatagramPtr d;
  {
    // Taken and marked in one hold of ListLock.
    CAutoLock lists(s.listLock);
    d = s.delivery.Pop(&s.busy);
    if (!d) return false;
    s.delivering = d->address;
    s.isDelivering = true;
  }
  // ListLock is not held here, so a slow callback doesn't stop the threads that need the lists.
  Deliver(*d);
  {
    CAutoLock lists(s.listLock);
    s.isDelivering = false;
  }
  --s.busy;
  return true;
}

void TransportDelivery::Deliver(const Datagram& d) {
  constexpr int32_t kHeaderSize = TransportState::kHeaderSize;
  if (!state_.callback) return;
  try {
    state_.callback(d.address, d.buffer.data() + kHeaderSize, d.Length() - kHeaderSize);
  } catch (const MVNPacketException&) {
    TracePacketFailure("packet read past its end");
  } catch (const std::exception& e) {
    TracePacketFailure(e.what());
  } catch (...) {
    TracePacketFailure("packet handler failed");
  }
}

void TransportDelivery::TracePacketFailure(const char* what) {
  TheTraceLog << "* ERR = "
              << "PacketThread " << what << "\r\n";
}
