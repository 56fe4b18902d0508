#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "world/MoveStep.h"

// The steps an object has still to make, first in, first out. The queue owns
// its steps and their sounds.
class MoveQueue {
 public:
  void Push(std::unique_ptr<MoveStep> step) { steps_.push_back(std::move(step)); }
  // The first step, or null.
  MoveStep* Front() const { return steps_.empty() ? nullptr : steps_.front().get(); }
  // Takes the first step out (null when empty).
  std::unique_ptr<MoveStep> Pop() {
    if (steps_.empty()) return nullptr;
    std::unique_ptr<MoveStep> step = std::move(steps_.front());
    steps_.pop_front();
    return step;
  }
  // Frees every step with its sounds.
  void Clear() { steps_.clear(); }
  uint32_t Count() const { return static_cast<uint32_t>(steps_.size()); }

 private:
  std::deque<std::unique_ptr<MoveStep>> steps_;
};
