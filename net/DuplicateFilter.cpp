/*
 * Tells repeated sequence numbers from new ones by looking in the ring first and then in the timed
 * memory. Only a new number is stored, so seen_ and order_ hold the same numbers, each once.
 */
#include "net/DuplicateFilter.h"

#include "platform/time/Clock.h"

DuplicateFilter::DuplicateFilter() {
  for (uint32_t& slot : ring_) slot = kEmptySlot;
}

// Leaves the ring alone, so its numbers stay recognised however old they are.
void DuplicateFilter::Forget(uint32_t nowMs) {
  while (!order_.empty() && (order_.size() > kMemoryLimit ||
                             platform::HasElapsed(nowMs, order_.front().second, kMemoryMs))) {
    seen_.erase(order_.front().first);
    order_.pop_front();
  }
}

bool DuplicateFilter::IsDuplicate(uint32_t sequence, uint32_t nowMs) {
  Forget(nowMs);
  for (uint32_t slot : ring_)
    if (slot == sequence) return true;
  if (seen_.count(sequence)) return true;
  index_ = (index_ + 1) % kRingSize;
  ring_[index_] = sequence;
  seen_.insert(sequence);
  order_.emplace_back(sequence, nowMs);
  return false;
}
