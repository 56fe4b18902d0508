#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// F7's measure of the client's load, nothing shown: one press samples the
// processor time (GetThreadCpuTime) of nine threads, the CD worker, the five
// transport threads, the maintenance, mouse and drawing threads; the next
// traces what each used since, as one "LAG = " line; and so on in turn. A
// thread that does not run counts 0. Main thread only.
class LagSample {
 public:
  static constexpr size_t kThreads = 9;

  void Press();

 private:
  static std::array<uint32_t, kThreads> Sample();

  std::array<uint32_t, kThreads> before_{};
  bool sampled_ = false;
};
