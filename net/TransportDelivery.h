#pragma once

#include "net/TransportState.h"

// The delivery thread's work ("Packet Thread"): one whole packet to the
// callback. While the callback has it, its sender holds work, so that the
// peer is not forgotten meanwhile. What packet handling throws ends here:
// traced, and that packet dropped; the connection goes on.
class TransportDelivery {
 public:
  explicit TransportDelivery(TransportState& state) : state_(state) {}

  // False when no packet was queued.
  bool DeliverOne();

 private:
  void Deliver(const Datagram& d);
  static void TracePacketFailure(const char* what);

  TransportState& state_;
};
