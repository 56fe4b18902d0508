#pragma once

#include <stdexcept>
#include <string>

// A drawing that cannot be used as asked: an operation its kind does not
// have, a frame set it refuses, a box too large. The message says which.
class DrawingError : public std::runtime_error {
 public:
  explicit DrawingError(const std::string& what) : std::runtime_error(what) {}
};
