#pragma once

#include <cstdint>

#include "core/Random.h"

// The random numbers of the tile drawing (the per-call R and the "rand mod k"
// of some floors): 0 to 32767, taken from bits 16 to 30 of the client's
// generator, whose low bits alternate between even and odd at every step.
// Tests and benchmarks put a constant source in its place, so that a
// composed view comes out the same every time.
class TileRandom {
 public:
  static constexpr uint32_t kMaximum = 32767;

  explicit TileRandom(uint32_t seed = 0) : generator_(0, 0, seed) {}
  virtual ~TileRandom() = default;

  virtual uint32_t Next() {
    generator_.Next();
    return (generator_.State() >> 16) & kMaximum;
  }
  void Seed(uint32_t seed) { generator_.SetState(seed); }

 private:
  Random generator_;
};
