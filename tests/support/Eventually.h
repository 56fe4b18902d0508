#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

namespace testing_support {

// Waits in real time until `cond` holds, for observing another thread; false
// when it still does not hold after `ms` milliseconds. The limit only ends a
// failing test: it is generous (a minute), so that slow machines, sanitizer
// builds and a suite that runs more tests at once than the machine has
// cores pass the same. The checks come 0.2 ms apart at first and back off to
// 5 ms, so that a costly check (a whole log searched) leaves the processor to
// the threads it waits for.
template <class F>
bool Eventually(F cond, int ms = 60000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  auto pause = std::chrono::microseconds(200);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(5000));
  }
  return true;
}

}  // namespace testing_support
