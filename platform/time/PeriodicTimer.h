#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/threads/Event.h"
#include "platform/threads/Thread.h"

namespace platform {

// timeSetEvent's periodic timer, on the clock in force: a thread of its own
// calls the callback once every period, counted from the start, so a
// callback that runs late does not move the later ones. Under a manual clock
// it fires as the clock passes each period. The real clock needs no
// timeBeginPeriod: the waits are as precise as the system's.
class PeriodicTimer {
 public:
  using Callback = std::function<void()>;

  PeriodicTimer() = default;
  ~PeriodicTimer();
  PeriodicTimer(const PeriodicTimer&) = delete;
  PeriodicTimer& operator=(const PeriodicTimer&) = delete;

  // False when it runs already, the period is 0 or no thread could be made.
  [[nodiscard]] bool Start(uint32_t periodMs, Callback callback);
  // timeKillEvent: no callback starts afterwards, and one that runs has
  // ended, unless Stop is called from the callback itself.
  void Stop();
  bool Running() const;

 private:
  mutable std::mutex mutex_;  // Start and Stop
  Event stop_{Event::Reset::Manual};
  Thread thread_;
};

}  // namespace platform
