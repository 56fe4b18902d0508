#pragma once

#include <cstdint>

#include "tilemap/TileRandom.h"

namespace testing_support {

// A tile drawing random source that always gives the same number, so that a
// composed view is reproducible.
class ConstantTileRandom : public TileRandom {
 public:
  explicit ConstantTileRandom(uint32_t value = 0) : value_(value) {}
  uint32_t Next() override { return value_; }
  void Set(uint32_t value) { value_ = value; }

 private:
  uint32_t value_;
};

}  // namespace testing_support
