#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

// Copies a text from outside (a packet, a dialog) into a fixed, zero-terminated
// buffer, cut to what the buffer holds; the rest of the buffer is cleared.
template <size_t N>
void CopyBoundedText(char (&buffer)[N], std::string_view text) {
  static_assert(N > 0);
  const size_t length = std::min(text.size(), N - 1);
  std::memcpy(buffer, text.data(), length);
  std::memset(buffer + length, 0, N - length);
}
