#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Stands in for looking for a running program's window by its class name: a
// lock file per name in the settings folder, locked by the program that
// holds it. Other processes see the lock, and it goes with its holder, so a
// program that crashed blocks nobody.
class InstanceLock {
 public:
  // Takes the name's lock; null when someone else holds it (or the settings
  // folder can't be made). The lock lasts as long as the object.
  static std::unique_ptr<InstanceLock> TryTake(std::string_view name);
  // Whether someone holds the name's lock; takes nothing.
  static bool IsHeld(std::string_view name);

  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

 private:
  explicit InstanceLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace platform
