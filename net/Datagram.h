#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/DatagramHeader.h"
#include "platform/sockets/SocketAddress.h"

// One datagram in flight. Each has one owner: the queue it waits in, the
// resend list while it awaits its acknowledgement, or the thread handling it.
struct Datagram {
  static constexpr uint32_t kUnscheduled = 0xFFFFFFFFu;

  platform::SocketAddress address;  // destination when sending, sender when received
  std::vector<uint8_t> buffer;      // header and payload, exactly the datagram's bytes
  int32_t interval = 0;             // resend interval in ms
  uint32_t next = kUnscheduled;     // next resend
  bool scheduled = false;           // `next` holds a time (any value of the clock may be one)
  int32_t retries = 0;              // resends left

  int32_t Length() const { return static_cast<int32_t>(buffer.size()); }
  DatagramHeader Header() const { return DatagramHeader::Read(buffer.data()); }
};

using DatagramPtr = std::unique_ptr<Datagram>;
