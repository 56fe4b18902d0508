#pragma once

#include <cstdint>

// Thrown by value (`throw MVNPacketException(1)`), caught by const reference.
class MVNPacketException {
 public:
  static constexpr int32_t kReadPastEnd = 1;
  // A field that makes the rest unreadable (a negative length, the wrong type).
  static constexpr int32_t kMalformed = 2;

  explicit MVNPacketException(int32_t code) : code_(code) {}
  virtual ~MVNPacketException() = default;
  int32_t Code() const { return code_; }

 private:
  int32_t code_;
};
