#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace platform {

// A shared pointer that one thread may replace or clear while others take
// references from it: load() gives a reference of one's own, so what it
// points to lives until the last user lets go. The loads and stores of
// std::atomic<std::shared_ptr>, under a mutex the thread sanitizer can follow
// (it cannot see the lock inside the library's atomic).
template <class T>
class SharedSlot {
 public:
  using Pointer = std::shared_ptr<T>;

  SharedSlot() = default;
  SharedSlot(const SharedSlot&) = delete;
  SharedSlot& operator=(const SharedSlot&) = delete;

  Pointer load() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pointer_;
  }
  void store(Pointer pointer) {
    Pointer old;  // the last reference may go only after the lock
    {
      std::lock_guard<std::mutex> lock(mutex_);
      old = std::exchange(pointer_, std::move(pointer));
    }
  }
  SharedSlot& operator=(Pointer pointer) {
    store(std::move(pointer));
    return *this;
  }

 private:
  mutable std::mutex mutex_;
  Pointer pointer_;
};

}  // namespace platform
