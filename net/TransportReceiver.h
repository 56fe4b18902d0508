#pragma once

#include <cstdint>
#include <functional>

#include "net/TransportState.h"

// The receive thread's work: a datagram from the socket into the received
// queue. What the client's server did not send and what breaks a rule of the
// datagram format are dropped before they are queued, so that no flood of
// them holds back the datagrams behind; a one-byte probe goes to the probe hook.
class TransportReceiver {
 public:
  enum class Received { kNone, kDatagram, kClosed };

  // `closing` tells, after a wait, whether the receive thread is to stop.
  TransportReceiver(TransportState& state, std::function<bool()> closing)
      : state_(state), closing_(std::move(closing)) {}

  // At most one datagram, waiting up to `waitMs` real ms.
  Received ReceiveOne(uint32_t waitMs);

 private:
  TransportState& state_;
  std::function<bool()> closing_;
};
