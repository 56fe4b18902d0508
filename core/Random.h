#pragma once

#include <cstdint>

// The client's linear congruential generator over a closed range. Its step is
// shared with the game server: the packet seal's keystream comes from it.
class Random {
 public:
  // The generator step, the same as the server's.
  static constexpr uint32_t kMultiplier = 214013u;
  static constexpr uint32_t kAddend = 2531011u;

  Random(int32_t minimum, int32_t maximum, uint32_t seed)
      : state_(seed),
        minimum_(minimum),
        limit_(static_cast<int32_t>(static_cast<uint32_t>(maximum) + 1u)) {}
  virtual ~Random() = default;

  // One step; returns minimum + state mod (limit - minimum), or minimum for an empty range.
  virtual uint32_t Next();
  uint32_t Draw() { return Next(); }

  uint32_t SetSeed(uint32_t seed);
  uint32_t SetRange(int32_t minimum, int32_t maximum);
  uint32_t Reset(uint32_t seed, int32_t minimum, int32_t maximum);

  // Setters that do not step.
  void SetState(uint32_t state);
  void SetMinimum(int32_t minimum);
  void SetMaximum(int32_t maximum);
  void SetBounds(int32_t minimum, int32_t maximum);

  uint32_t State() const { return state_; }

 protected:
  // Run after the range changes; nothing to do here.
  virtual void OnRangeChanged() {}

 private:
  uint32_t state_;
  int32_t minimum_;
  int32_t limit_;
};
