#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// The dispatcher's statistics per packet type: how many packets were
// handled, the packet thread's CPU time they took in all (100 ns units,
// wrapping at 32 bits) and the largest single time. Nothing shows them.
//
// A slot is the type read signed, minus 9900 from 10000 up: only the types
// 0 to 149 and 10000 to 10049 have one (100 to 104 share theirs with 10000
// to 10004). Any other type, a word of 32768 or more among them, counts
// nowhere.
class PacketStatistics {
 public:
  static constexpr int32_t kSlots = 150;
  static constexpr int32_t kNoSlot = -1;

  static int32_t SlotOf(int16_t type);

  // Writes of kNoSlot do nothing; reads of it give 0.
  void Count(int32_t slot);
  void AddTime(int32_t slot, uint32_t time);
  uint32_t PacketCount(int32_t slot) const;
  uint32_t TotalTime(int32_t slot) const;
  uint32_t LargestTime(int32_t slot) const;

  // The game initialisation zeroes the counts and the totals (the largest
  // times stay).
  void ZeroCountsAndTotals();
  // Tests: all three tables zeroed.
  void ZeroAllForTest();

 private:
  using Table = std::array<std::atomic<uint32_t>, kSlots>;
  static bool Valid(int32_t slot) { return slot >= 0 && slot < kSlots; }

  Table count_{};
  Table total_{};
  Table largest_{};
};

// Written on the packet thread only.
extern PacketStatistics PacketTypeStats;
