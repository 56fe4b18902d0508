#pragma once

#include <cstdio>
#include <cstdlib>

// A benchmark whose setting-up fails would measure nothing: it says what
// failed and ends the program.
inline void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
  std::exit(2);
}
