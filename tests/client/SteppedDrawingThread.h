#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "client/DrawingThread.h"
#include "core/ThreadControl.h"

namespace testing_support {

// The drawing thread with the frame timer in a test's hand: each Tick lets
// one frame wait end, and every frame step it takes is recorded ("help",
// "world wait", "tile view", "cursor", "flip") as it begins; Frames counts
// the frames done.
class SteppedDrawingThread : public DrawingThread {
 public:
  using DrawingThread::DrawingThread;

  // One pulse of the frame timer, taken by the thread's next wait.
  void Tick() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++ticks_;
    }
    cv_.notify_all();
  }
  // Waits (in real time) until `frames` frames are done.
  bool WaitForFrames(int frames) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return frames_ >= frames; });
  }
  // Waits until the thread waits for a tick that was not given.
  bool WaitUntilWaiting() {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return waiting_ && ticks_ == 0; });
  }
  int Frames() {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_;
  }
  std::vector<std::string> Steps() {
    std::lock_guard<std::mutex> lock(mutex_);
    return steps_;
  }
  void ClearSteps() {
    std::lock_guard<std::mutex> lock(mutex_);
    steps_.clear();
  }

 protected:
  void WaitForFrameTimer() override {
    std::unique_lock<std::mutex> lock(mutex_);
    waiting_ = true;
    cv_.notify_all();
    // The quit routine does not know this wait: it looks at the flag itself.
    while (!(ticks_ > 0 || woken_ || QuitFlag.load() != 0))
      cv_.wait_for(lock, std::chrono::milliseconds(5));
    if (ticks_ > 0) --ticks_;
    woken_ = false;
    waiting_ = false;
  }
  // As a pulse: only a wait under way ends.
  void WakeFrameWait() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!waiting_) return;
      woken_ = true;
    }
    cv_.notify_all();
  }
  void DrawHelpPage() override {
    Record("help");
    DrawingThread::DrawHelpPage();
  }
  bool WaitForWorld() override {
    Record("world wait");
    return DrawingThread::WaitForWorld();
  }
  void DrawTileView() override {
    Record("tile view");
    DrawingThread::DrawTileView();
  }
  void DrawCursor() override {
    Record("cursor");
    DrawingThread::DrawCursor();
  }
  void FlipFrame() override {
    Record("flip");
    DrawingThread::FlipFrame();
  }
  void CountScrollFrame() override {
    DrawingThread::CountScrollFrame();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++frames_;
    }
    cv_.notify_all();
  }

 private:
  void Record(std::string step) {
    std::lock_guard<std::mutex> lock(mutex_);
    steps_.push_back(std::move(step));
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  int ticks_ = 0;
  bool woken_ = false;
  bool waiting_ = false;
  int frames_ = 0;
  std::vector<std::string> steps_;
};

}  // namespace testing_support
