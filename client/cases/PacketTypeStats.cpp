/*
 * Sorts packets into slots and keeps a count, a summed time and a largest time for each. SlotOf
 * turns a type into the slot the other calls take; those check the range again, so kNoSlot can be
 * passed straight on.
 */
#include "client/cases/PacketTypeStats.h"

PacketStatistics PacketTypeStats;

namespace {

constexpr int32_t kHighTypes = 10000;
constexpr int32_t kHighTypeShift = 9900;

}  // namespace

int32_t PacketStatistics::SlotOf(int16_t type) {
  // Type 10003 gives 10003 - 9900 = 103; 150 and 10050 both give 150, one past the end, so
  // kNoSlot.
  const int32_t slot = type >= kHighTypes ? type - kHighTypeShift : type;
  return Valid(slot) ? slot : kNoSlot;
}

void PacketStatistics::Count(int32_t slot) {
  if (Valid(slot)) count_[slot].fetch_add(1, std::memory_order_relaxed);
}

void PacketStatistics::AddTime(int32_t slot, uint32_t time) {
  if (!Valid(slot)) return;
  total_[slot].fetch_add(time, std::memory_order_relaxed);
  // Load and store are separate steps: the maximum holds only with one writing thread.
  if (time > largest_[slot].load(std::memory_order_relaxed))
    largest_[slot].store(time, std::memory_order_relaxed);
}

uint32_t PacketStatistics::PacketCount(int32_t slot) const {
  return Valid(slot) ? count_[slot].load(std::memory_order_relaxed) : 0;
}

uint32_t PacketStatistics::TotalTime(int32_t slot) const {
  return Valid(slot) ? total_[slot].load(std::memory_order_relaxed) : 0;
}

uint32_t PacketStatistics::LargestTime(int32_t slot) const {
  return Valid(slot) ? largest_[slot].load(std::memory_order_relaxed) : 0;
}

void PacketStatistics::ZeroCountsAndTotals() {
  for (int32_t i = 0; i < kSlots; ++i) {
    count_[i].store(0, std::memory_order_relaxed);
    total_[i].store(0, std::memory_order_relaxed);
  }
}

void PacketStatistics::ZeroAllForTest() {
  ZeroCountsAndTotals();
  for (auto& entry : largest_) entry.store(0, std::memory_order_relaxed);
}
