#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// Where the drawing thread waits while another program has the focus. The
// thread passes the gate at the top of each frame, so it never stops while
// it holds a lock the other threads need. Pause and Resume are idempotent:
// two pauses are undone by one resume. The gate opens when QuitFlag is set,
// so a paused thread still ends.
class DrawingGate {
 public:
  void Pause();
  void Resume();
  bool IsPaused() const;
  // Returns at once while open; otherwise once resumed or quitting.
  void Pass();
  // Whether a thread waits in Pass now.
  bool IsHolding() const;
  // Waits, at most this long in real time, until a thread waits in Pass;
  // true when one does.
  bool WaitUntilHolding(uint32_t realTimeoutMs) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable cv_;
  bool paused_ = false;
  int holding_ = 0;
};

extern DrawingGate TheDrawingGate;
