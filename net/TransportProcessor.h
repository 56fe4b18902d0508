#pragma once

#include "net/TransportState.h"

// The processing thread's work, one datagram a step. On the way out a packet
// is numbered, split into datagrams and queued for the send thread, a
// reliable one's entering its peer's resend list in order. On the way in a
// datagram is checked and taken by its peer: an acknowledgement ends a
// resend, a reliable datagram is acknowledged, a duplicate dropped, and a
// whole packet (or the last piece of a split one) queued for delivery.
class TransportProcessor {
 public:
  explicit TransportProcessor(TransportState& state) : state_(state) {}

  // False when the queue was empty.
  bool ProcessOutgoing();
  bool ProcessReceived();

  // The process-wide sequence counter.
  static uint32_t PeekNextSequence();

 private:
  // Numbers the packet's datagrams and queues them; a reliable packet's enter
  // the resend list in order, under one hold of ListLock.
  void Stamp(const Datagram& packet);
  // ListLock held: a reliable datagram takes a free place among the five or waits for one.
  void EnqueueReliable(PacketLists& lists, DatagramPtr d);
  // ListLock held.
  void Accept(DatagramPtr d);

  TransportState& state_;
};
