#pragma once

#include <cstdint>

// The exception type of the cursor lists. No list operation raises it.
class ListException {
 public:
  explicit ListException(int32_t code = 0) : code_(code) {}
  ListException& operator=(const ListException& other) {
    code_ = other.code_;
    return *this;
  }
  ListException(const ListException&) = default;
  int32_t Code() const { return code_; }

 private:
  int32_t code_;
};
