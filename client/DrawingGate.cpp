#include "client/DrawingGate.h"

#include <chrono>

#include "core/ThreadControl.h"

DrawingGate TheDrawingGate;

namespace {

// The quit routine does not know the gate: a paused thread looks at the
// flag this often.
constexpr auto kQuitCheck = std::chrono::milliseconds(20);

}  // namespace

void DrawingGate::Pause() {
  std::lock_guard<std::mutex> guard(mutex_);
  paused_ = true;
}

void DrawingGate::Resume() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    paused_ = false;
  }
  cv_.notify_all();
}

bool DrawingGate::IsPaused() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return paused_;
}

void DrawingGate::Pass() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (paused_ && QuitFlag.load() == 0) cv_.wait_for(lock, kQuitCheck);
}
