#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "net/DatagramHeader.h"
#include "net/ReassemblyBudget.h"
#include "net/ResendClass.h"

// The packets of one peer being rebuilt from their fragments, by group. An
// entry keeps the total of the fragment that opened it and which indices are
// in; a fragment of another total or an index already in is dropped, so a
// packet is never written outside its size and never delivered with a piece
// missing. An entry holds only the pieces that arrived, whatever total it
// claims. Its entries and their bytes are bounded, and so are the bytes of
// every table sharing its budget: past a bound the oldest incomplete packet
// (of this table, or of all for the shared bound) is dropped and counted.
// No lock, clock or thread: the caller passes the time.
class ReassemblyTable {
 public:
  // An entry that gets no new fragment for this long is discarded. The pieces
  // of a reliable packet are waited for as long as they may still be resent.
  static constexpr uint32_t kTimeoutMs = 10000;
  static constexpr uint32_t kReliableTimeoutMs = ResendClass::kResendWindowMs;

  // kNoRoom: the fragment would pass a bound that no older packet can free.
  enum class Joined { kWaiting, kComplete, kDropped, kNoRoom };

  // Without a shared budget the table keeps one of its own, unbounded.
  ReassemblyTable(size_t maxEntries, size_t maxBytes, ReassemblyBudget* shared = nullptr);
  ~ReassemblyTable();
  ReassemblyTable(const ReassemblyTable&) = delete;
  ReassemblyTable& operator=(const ReassemblyTable&) = delete;

  // Joins a fragment that datagram::Check took. On kComplete, `packet` holds
  // the opening fragment's header and the whole packet, without the zero
  // bytes that follow it in the fragments.
  Joined Join(const DatagramHeader& header, const uint8_t* payload, int32_t payloadBytes,
              uint32_t nowMs, std::vector<uint8_t>* packet);
  // Discards the entries whose deadline has come; returns how many.
  size_t Expire(uint32_t nowMs);
  size_t Size() const { return entries_.size(); }
  // Bytes the entries hold: their pieces and what keeps them.
  size_t Bytes() const { return bytes_; }
  const ReassemblyBudget& Budget() const { return *budget_; }

  // What an entry and each piece in it cost besides the piece's own bytes.
  static constexpr size_t kEntryCost = 128;
  static constexpr size_t kPieceCost = 32;

 private:
  friend class ReassemblyBudget;

  struct Piece {
    uint8_t index = 0;
    std::vector<uint8_t> bytes;
  };
  struct Entry {
    uint32_t group = 0;
    uint16_t total = 0;
    DatagramHeader opener;
    std::vector<Piece> pieces;  // in the order they came
    std::bitset<256> arrived;   // by fragment index
    int32_t awaited = 0;
    uint32_t timeout = kTimeoutMs;
    uint32_t deadline = 0;
    uint64_t order = 0;  // in the budget
    size_t bytes = 0;
  };

  // Frees `cost` more bytes under both bounds by dropping the oldest entries
  // other than `keep`; false when no such entry is left to drop.
  bool MakeRoom(size_t cost, bool opensEntry, const Entry* keep);
  // Drops the entry opened as `order` and counts it; false when it is not here.
  bool DropForRoom(uint64_t order);
  // Takes an entry's bytes off both counts and out of the budget's order.
  void Release(const Entry& e);
  // A peer's table that emptied keeps no room for entries: thousands of
  // peers each keeping what their last burst grew to would hold megabytes.
  void ShrinkWhenEmpty();

  const size_t maxEntries_;
  const size_t maxBytes_;
  std::unique_ptr<ReassemblyBudget> own_;
  ReassemblyBudget* budget_;
  std::vector<Entry> entries_;  // in opening order, oldest first
  size_t bytes_ = 0;
};
