/*
 * Steps a 32-bit state that wraps modulo 2^32, then folds it into the range from minimum_ up to,
 * but not including, limit_, which is the maximum plus one.
 */
#include "core/Random.h"

uint32_t Random::Next() {
  state_ = state_ * kMultiplier + kAddend;
  // Equal bounds would make the modulo below divide by zero; the state has stepped all the same.
  if (limit_ == minimum_) return static_cast<uint32_t>(minimum_);
  // For 1 to 6, limit_ is 7 and the span 6, so state 20 gives 1 + 2 = 3.
  const uint32_t span = static_cast<uint32_t>(limit_) - static_cast<uint32_t>(minimum_);
  return static_cast<uint32_t>(minimum_) + state_ % span;
}

uint32_t Random::SetSeed(uint32_t seed) {
  state_ = seed;
  return Next();
}

uint32_t Random::SetRange(int32_t minimum, int32_t maximum) {
  SetBounds(minimum, maximum);
  return Next();
}

uint32_t Random::Reset(uint32_t seed, int32_t minimum, int32_t maximum) {
  state_ = seed;
  SetBounds(minimum, maximum);
  return Next();
}

void Random::SetState(uint32_t state) {
  state_ = state;
  OnRangeChanged();
}

void Random::SetMinimum(int32_t minimum) {
  minimum_ = minimum;
  OnRangeChanged();
}

void Random::SetMaximum(int32_t maximum) {
  // Added as unsigned, because INT32_MAX + 1 would overflow a signed integer.
  limit_ = static_cast<int32_t>(static_cast<uint32_t>(maximum) + 1u);
  OnRangeChanged();
}

void Random::SetBounds(int32_t minimum, int32_t maximum) {
  minimum_ = minimum;
  limit_ = static_cast<int32_t>(static_cast<uint32_t>(maximum) + 1u);
  OnRangeChanged();
}
