#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "client/loop/DrawingThread.h"
#include "core/ThreadControl.h"
#include "graphics/DirectDrawDisplay.h"
#include "platform/text/DeviceContext.h"
#include "world/VisualObjectList.h"

namespace testing_support {

// A device context on the back surface that reports every text drawn
// through it, with its place and colour.
class RecordingDC : public platform::SurfaceDC {
 public:
  struct Text {
    int32_t x, y;
    uint32_t colour;
    std::string text;
    bool operator==(const Text&) const = default;
    friend void PrintTo(const Text& t, std::ostream* os) {
      *os << "(" << t.x << ", " << t.y << ", " << std::hex << t.colour << std::dec << ", \""
          << t.text << "\")";
    }
  };
  using Sink = std::function<void(Text)>;

  explicit RecordingDC(Sink sink)
      : platform::SurfaceDC(BackSurface.Use(), TheDisplay ? TheDisplay->DisplayPalette() : nullptr),
        sink_(std::move(sink)) {}
  bool TextOut(int32_t x, int32_t y, std::string_view text) override {
    sink_({x, y, TextColor(), std::string(text)});
    return platform::SurfaceDC::TextOut(x, y, text);
  }

 private:
  Sink sink_;
};

// The drawing thread with the frame timer in a test's hand: each Tick lets
// one frame wait end, and every frame step it takes is recorded as it begins
// ("help", "world wait", "tile view", "chat line", "speech", "level up",
// "messages", "boxes", "widget tree", "icon", "cursor", "flip"); Frames
// counts the frames done. The log also holds "dc" for each device context
// the frame opens, "frame lock" and "frame unlock" for the display's frame
// lock (" in world" while the thread holds the world lock), and the notes
// of the test's own spies; the texts drawn are kept with their step.
class SteppedDrawingThread : public DrawingThread {
 public:
  using DrawingThread::DrawingThread;

  struct StepText {
    std::string step;
    RecordingDC::Text text;
  };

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
  // The steps and the spies' notes, without the device contexts and locks.
  std::vector<std::string> Steps() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> steps;
    for (const std::string& entry : log_)
      if (entry != "dc" && entry.rfind("frame ", 0) != 0) steps.push_back(entry);
    return steps;
  }
  std::vector<std::string> Log() {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
  }
  std::vector<StepText> Texts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
  }
  // The texts a step drew.
  std::vector<RecordingDC::Text> TextsOf(const std::string& step) {
    std::vector<RecordingDC::Text> out;
    for (const StepText& t : Texts())
      if (t.step == step) out.push_back(t.text);
    return out;
  }
  void ClearSteps() {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
    texts_.clear();
  }
  // A spy's note, in the log between the steps.
  void Note(std::string what) { Record(std::move(what)); }
  // Whether the thread holds the display's frame lock now.
  bool HoldsFrameLock() const { return frameDepth_.load() > 0; }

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
  void DrawChatLine(const std::string& line) override {
    Record("chat line");
    DrawingThread::DrawChatLine(line);
  }
  void DrawOwnSpeech(std::string& speech) override {
    Record("speech");
    DrawingThread::DrawOwnSpeech(speech);
  }
  void DrawLevelUp() override {
    Record("level up");
    DrawingThread::DrawLevelUp();
  }
  void DrawTimedMessages(TimedMessageList& messages) override {
    Record("messages");
    DrawingThread::DrawTimedMessages(messages);
  }
  void DrawBoxes() override {
    Record("boxes");
    DrawingThread::DrawBoxes();
  }
  void DrawWidgetTree() override {
    Record("widget tree");
    DrawingThread::DrawWidgetTree();
  }
  void DrawNetworkIcon() override {
    Record("icon");
    DrawingThread::DrawNetworkIcon();
  }
  void DrawCursor() override {
    Record("cursor");
    DrawingThread::DrawCursor();
  }
  void FlipFrame() override {
    Record("flip");
    DrawingThread::FlipFrame();
  }
  std::unique_ptr<platform::DeviceContext> OpenBackDC() override {
    std::string step;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      log_.push_back("dc");
      step = lastStep_;
    }
    return std::make_unique<RecordingDC>([this, step](RecordingDC::Text text) {
      std::lock_guard<std::mutex> lock(mutex_);
      texts_.push_back({step, std::move(text)});
    });
  }
  void LockDisplayFrame() override {
    DrawingThread::LockDisplayFrame();
    ++frameDepth_;
    Record(InWorld("frame lock"));
  }
  void UnlockDisplayFrame() override {
    Record(InWorld("frame unlock"));
    --frameDepth_;
    DrawingThread::UnlockDisplayFrame();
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
  static constexpr const char* kStepNames[] = {
      "help",     "world wait", "tile view",   "chat line", "speech", "level up",
      "messages", "boxes",      "widget tree", "icon",      "cursor", "flip"};
  static bool IsStep(const std::string& entry) {
    for (const char* name : kStepNames)
      if (entry == name) return true;
    return false;
  }
  static std::string InWorld(std::string what) {
    return TheVisualObjectList.worldLock.HeldByCurrentThread() ? what + " in world" : what;
  }
  void Record(std::string entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (IsStep(entry)) lastStep_ = entry;
    log_.push_back(std::move(entry));
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  int ticks_ = 0;
  bool woken_ = false;
  bool waiting_ = false;
  int frames_ = 0;
  std::vector<std::string> log_;
  std::vector<StepText> texts_;
  std::string lastStep_;
  std::atomic<int> frameDepth_{0};
};

}  // namespace testing_support
