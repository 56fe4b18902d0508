#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

class ReassemblyTable;

// The memory that the reassembly tables of one transport hold together, with
// its bound, and the order in which their packets were opened, so that the
// oldest incomplete packet of them all can make room for a new one. It also
// counts the packets dropped for room. Used under the caller's lock, as the
// tables are; it must outlive every table that shares it.
class ReassemblyBudget {
 public:
  explicit ReassemblyBudget(size_t maxBytes) : maxBytes_(maxBytes) {}
  ReassemblyBudget(const ReassemblyBudget&) = delete;
  ReassemblyBudget& operator=(const ReassemblyBudget&) = delete;

  size_t Bytes() const { return bytes_; }
  size_t MaxBytes() const { return maxBytes_; }
  // Incomplete packets dropped to make room, and the fragments they held.
  uint64_t DroppedPackets() const { return droppedPackets_; }
  uint64_t DroppedFragments() const { return droppedFragments_; }
  // True, once, when the tables hold nothing after holding at least `bytes`
  // together since the last time it was.
  bool TakeEmptiedAfter(size_t bytes) {
    if (bytes_ != 0 || peak_ < bytes) return false;
    peak_ = 0;
    return true;
  }

 private:
  friend class ReassemblyTable;

  const size_t maxBytes_;
  size_t bytes_ = 0;
  size_t peak_ = 0;  // the most held since TakeEmptiedAfter last returned true
  uint64_t nextOrder_ = 0;
  std::map<uint64_t, ReassemblyTable*> open_;  // by opening order, oldest first
  uint64_t droppedPackets_ = 0;
  uint64_t droppedFragments_ = 0;
};
