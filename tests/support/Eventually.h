#pragma once

#include <chrono>
#include <thread>

namespace testing_support {

// Waits in real time until `cond` holds, for observing another thread; false
// when it still does not hold after `ms` milliseconds. The limit only ends a
// failing test: it is generous, so that slow machines and sanitizer builds
// pass the same.
template <class F>
bool Eventually(F cond, int ms = 10000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

}  // namespace testing_support
