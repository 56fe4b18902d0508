#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "net/DatagramHeader.h"
#include "platform/sockets/SocketAddress.h"

// One datagram in flight, or a packet being rebuilt from its fragments.
struct Datagram {
  static constexpr uint32_t kUnscheduled = 0xFFFFFFFFu;

  platform::SocketAddress address;  // destination when sending, sender when received
  std::vector<uint8_t> buffer;      // header and payload
  int32_t length = 0;               // bytes of the buffer that count, header included
  int32_t interval = 0;             // resend interval in ms
  uint32_t next = kUnscheduled;     // next resend, or a reassembly entry's deadline
  bool scheduled = false;           // `next` holds a time (any value of the clock may be one)
  int32_t retries = 0;              // resends left, or the fragments still awaited
  std::atomic<int32_t> acknowledged{0};
  std::atomic<int32_t> references{0};  // queue places holding it
  std::vector<bool> arrived;           // reassembly entry: which fragment indices are in

  DatagramHeader Header() const { return DatagramHeader::Read(buffer.data()); }
  void SetHeader(const DatagramHeader& header) { header.Write(buffer.data()); }
};
