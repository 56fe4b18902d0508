#pragma once

#include "net/TransportState.h"

// The send thread's work: one datagram of the send queue onto the socket.
// A copy of a datagram in a resend list goes out only while its original
// awaits its acknowledgement, and times its next resend; the rest (sent once,
// acknowledgements, the last send of a lost one) always go.
class TransportSender {
 public:
  explicit TransportSender(TransportState& state) : state_(state) {}

  // Sends (or frees) one datagram; false when the queue was empty.
  bool SendOne();

 private:
  // True (and the resend timed from now) while the resend list still holds
  // the datagram `copy` was made of.
  bool ScheduleResend(const Datagram& copy);

  TransportState& state_;
};
