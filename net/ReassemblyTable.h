#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/DatagramHeader.h"
#include "net/ResendClass.h"

// The packets of one peer being rebuilt from their fragments, by group. Each
// entry's buffer is sized by the total of the fragment that opened it and
// records which indices are in; a fragment of another total or an index
// already in is dropped, so a packet is never written outside its buffer and
// never delivered with a piece missing. The entries and their buffers are
// bounded. No lock, clock or thread: the caller passes the time.
class ReassemblyTable {
 public:
  // An entry that gets no new fragment for this long is discarded. The pieces
  // of a reliable packet are waited for as long as they may still be resent.
  static constexpr uint32_t kTimeoutMs = 10000;
  static constexpr uint32_t kReliableTimeoutMs = ResendClass::kResendWindowMs;

  // kNoRoom: the fragment would open an entry past the table's bounds.
  enum class Joined { kWaiting, kComplete, kDropped, kNoRoom };

  ReassemblyTable(size_t maxEntries, size_t maxBytes)
      : maxEntries_(maxEntries), maxBytes_(maxBytes) {}

  // Joins a fragment that datagram::Check took. On kComplete, `packet` holds
  // the opening fragment's header and the whole packet, without the zero
  // bytes that follow it in the fragments.
  Joined Join(const DatagramHeader& header, const uint8_t* payload, int32_t payloadBytes,
              uint32_t nowMs, std::vector<uint8_t>* packet);
  // Discards the entries whose deadline has come; returns how many.
  size_t Expire(uint32_t nowMs);
  size_t Size() const { return entries_.size(); }
  // Bytes held by the entries' buffers.
  size_t Bytes() const { return bytes_; }

 private:
  struct Entry {
    uint32_t group = 0;
    uint16_t total = 0;
    std::vector<uint8_t> bytes;  // header, then the total's packet and zero bytes
    std::vector<bool> arrived;   // by fragment index
    int32_t awaited = 0;
    uint32_t timeout = kTimeoutMs;
    uint32_t deadline = 0;
  };

  const size_t maxEntries_;
  const size_t maxBytes_;
  std::vector<Entry> entries_;
  size_t bytes_ = 0;
};
