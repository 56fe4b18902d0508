#pragma once

#include <stdexcept>
#include <string>

// A sprite pack that cannot be used: missing, truncated or inconsistent, or a
// name it does not hold. The message says which file and what is wrong.
class SpritePackError : public std::runtime_error {
 public:
  explicit SpritePackError(const std::string& what) : std::runtime_error(what) {}
};
