#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/DatagramHeader.h"

// The packets of one peer being rebuilt from their fragments, by group. Each
// entry's buffer is sized by the total of the fragment that opened it and
// records which indices are in; a fragment of another total or an index
// already in is dropped, so a packet is never written outside its buffer and
// never delivered with a piece missing. No lock, clock or thread: the caller
// passes the time.
class ReassemblyTable {
 public:
  // An entry that gets no new fragment for this long is discarded.
  static constexpr uint32_t kTimeoutMs = 10000;

  enum class Joined { kWaiting, kComplete, kDropped };

  // Joins a fragment that datagram::Check took. On kComplete, `packet` holds
  // the opening fragment's header and the whole packet, without the zero
  // bytes that follow it in the fragments.
  Joined Join(const DatagramHeader& header, const uint8_t* payload, int32_t payloadBytes,
              uint32_t nowMs, std::vector<uint8_t>* packet);
  // Discards the entries whose deadline has come; returns how many.
  size_t Expire(uint32_t nowMs);
  size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    uint32_t group = 0;
    uint16_t total = 0;
    std::vector<uint8_t> bytes;  // header, then the total's packet and zero bytes
    std::vector<bool> arrived;   // by fragment index
    int32_t awaited = 0;
    uint32_t deadline = 0;
  };

  std::vector<Entry> entries_;
};
