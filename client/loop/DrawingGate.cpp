/*
 * Parks threads in Pass while paused, with one mutex guarding the flag and the count of waiters,
 * and one condition variable serving both Pass and WaitUntilHolding.
 */
#include "client/loop/DrawingGate.h"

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
  // Quitting overrides a pause, so no thread starts to wait then.
  if (!paused_ || QuitFlag.load() != 0) return;
  ++holding_;
  // Wakes WaitUntilHolding, which can test the new count once the wait below releases the mutex.
  cv_.notify_all();
  while (paused_ && QuitFlag.load() == 0) cv_.wait_for(lock, kQuitCheck);
  --holding_;
}

bool DrawingGate::IsHolding() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return holding_ > 0;
}

bool DrawingGate::WaitUntilHolding(uint32_t realTimeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return cv_.wait_for(lock, std::chrono::milliseconds(realTimeoutMs),
                      [this] { return holding_ > 0; });
}
