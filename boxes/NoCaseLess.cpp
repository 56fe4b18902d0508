/*
 * Orders names without regard to ASCII case; the pointer form wraps its arguments in views and
 * uses the same comparison.
 */
#include "boxes/NoCaseLess.h"

#include "platform/AsciiCase.h"

bool NoCaseLess::operator()(std::string_view a, std::string_view b) const {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(platform::AsciiLower(a[i]));
    const auto y = static_cast<unsigned char>(platform::AsciiLower(b[i]));
    if (x != y) return x < y;
  }
  // With a common beginning the shorter text comes first: "ab" before "ABC". Equal texts give
  // false.
  return a.size() < b.size();
}

bool NoCaseLess::operator()(const char* a, const char* b) const {
  return (*this)(a ? std::string_view(a) : std::string_view(),
                 b ? std::string_view(b) : std::string_view());
}
