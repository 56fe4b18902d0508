#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_set>
#include <utility>

#include "net/ResendClass.h"

// Recognises datagrams that arrive again. The ring of the last 25 sequence
// numbers starts filled with 0xFFFFFFFF, as the peer expects; behind it, every
// sequence seen in the last 30 seconds is remembered too, so that a resend
// arriving long after its first copy is still recognised.
class DuplicateFilter {
 public:
  static constexpr int kRingSize = 25;
  static constexpr uint32_t kEmptySlot = 0xFFFFFFFFu;
  static constexpr uint32_t kMemoryMs = ResendClass::kResendWindowMs;
  static constexpr size_t kMemoryLimit = 65536;

  DuplicateFilter();
  // True when `sequence` was seen before; otherwise it is remembered.
  bool IsDuplicate(uint32_t sequence, uint32_t nowMs);

 private:
  void Forget(uint32_t nowMs);

  uint32_t ring_[kRingSize];
  uint32_t index_ = 0;
  std::unordered_set<uint32_t> seen_;
  std::deque<std::pair<uint32_t, uint32_t>> order_;  // (sequence, time seen), oldest first
};
