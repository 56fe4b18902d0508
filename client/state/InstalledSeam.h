#pragma once

#include <atomic>

// The one installed object of a seam, or the seam's own default while none is.
template <class Seam>
class InstalledSeam {
 public:
  Seam& Get() {
    Seam* s = installed_.load(std::memory_order_acquire);
    return s ? *s : default_;
  }
  void Set(Seam* s) { installed_.store(s, std::memory_order_release); }

 private:
  Seam default_;
  std::atomic<Seam*> installed_{nullptr};
};
