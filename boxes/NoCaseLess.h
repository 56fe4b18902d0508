#pragma once

#include <string_view>

// The order of the chat box's name sets: byte by byte as unsigned values,
// the letters A to Z taken as a to z, so names that differ only in the case
// of those letters are one key. A missing (null) text counts as empty.
struct NoCaseLess {
  bool operator()(std::string_view a, std::string_view b) const;
  bool operator()(const char* a, const char* b) const;
};
