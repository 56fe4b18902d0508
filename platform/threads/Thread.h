#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// Numeric id of the calling thread (unique for the process's life, never 0).
uint32_t CurrentThreadId();

// Sleeps for `ms` of the clock in force (a manual clock must be advanced).
void SleepMs(uint32_t ms);

// A joinable worker thread with a numeric id and a join that can time out.
// Destroying a Thread that still runs detaches it: callers join first (every
// worker loop of the client ends on the quit flag).
class Thread {
 public:
  Thread() = default;
  ~Thread();
  Thread(Thread&&) noexcept;
  Thread& operator=(Thread&&) noexcept;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts `body` on a new thread; false if a thread already runs or none could be made.
  bool Start(std::function<void()> body, std::string name = {});
  // Waits at most `realTimeoutMs` milliseconds of real time for the thread to end;
  // true when it ended (or never started).
  bool Join(uint32_t realTimeoutMs = 0xFFFFFFFFu);
  bool Running() const;
  bool IsCurrent() const;
  uint32_t Id() const;
  const std::string& Name() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform
