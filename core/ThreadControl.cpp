/*
 * Tracks the worker threads and runs the program's shutdown once. The first Quit sets QuitFlag,
 * interrupts the message wait, calls the wakes and then runs the registered steps, among them the
 * waits that poll the flags the workers set when they end. Flags and thread ids are atomics; the
 * exit message, the steps and the callbacks share one mutex, which is released before any callback
 * runs.
 */
#include "core/ThreadControl.h"

#include <exception>

#include "core/LanguageText.h"
#include "core/TraceLog.h"
#include "platform/process/DebugOutput.h"
#include "platform/threads/Thread.h"
#include "platform/window/Window.h"

std::atomic<uint8_t> QuitFlag{0};
ThreadControl TheThreadControl;

ThreadControl::ThreadControl() {
  for (auto& flag : stopped_) flag.store(1);
  for (auto& owner : owners_) owner.store(0);
  RegisterOwnSteps();
}

// Gives the index of a thread id in stopped_ and owners_, or -1 for an unknown id.
int ThreadControl::SlotOf(int id) {
  switch (id) {
    case 5:
      return 0;
    case 6:
      return 1;
    case 3:
      return 2;
    case 4:
      return 3;
    case 1:
      return 4;
    case 2:
      return 5;
    default:
      return -1;
  }
}

void ThreadControl::SetThreadRunning(int id) {
  const int slot = SlotOf(id);
  if (slot < 0) {
    // Stored before Quit, because the ShowExitMessage step reads the kind and the text while Quit
    // runs.
    SetExitMessage(1, kCannotStartMessage);
    Quit();
    return;
  }
  // The owner is stored before the flag is cleared, so whoever sees the thread running also finds
  // its owner.
  owners_[static_cast<size_t>(slot)].store(platform::CurrentThreadId());
  stopped_[static_cast<size_t>(slot)].store(0);
}

void ThreadControl::SetThreadStopped(int id) {
  const int slot = SlotOf(id);
  if (slot < 0) {
    SetExitMessage(1, kCannotCloseMessage);
    Quit();
    return;
  }
  stopped_[static_cast<size_t>(slot)].store(1);
}

bool ThreadControl::IsThreadStopped(int id) const {
  const int slot = SlotOf(id);
  return slot < 0 || stopped_[static_cast<size_t>(slot)].load() != 0;
}

void ThreadControl::SetExitMessage(int kind, std::string_view text) {
  std::lock_guard<std::mutex> guard(mutex_);
  exitKind_ = kind;
  exitMessage_ = std::string(text);
}

int ThreadControl::ExitKind() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return exitKind_;
}

std::string ThreadControl::ExitMessage() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return exitMessage_.value_or(std::string());
}

bool ThreadControl::HasExitMessage() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return exitMessage_.has_value();
}

void ThreadControl::Quit() {
  // The test and the set are one step: only the first caller goes on.
  if (QuitFlag.exchange(1) != 0) return;
  // Lets WaitForQuitToEnd return at once when a step calls it; the routine would otherwise wait
  // for itself.
  quitThread_ = platform::CurrentThreadId();
  // A main thread that waits for messages sees the flag at once.
  platform::InterruptMessageWait();
  // The functions are copied under the lock and called without it. ShowExitMessage locks mutex_
  // itself, and a std::mutex must not be locked twice by one thread. What is registered after the
  // copy does not run in this quit.
  decltype(steps_) steps;
  decltype(wakes_) wakes;
  QuitStepObserver observer;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    steps = steps_;
    wakes = wakes_;
    observer = observer_;
  }
  for (const QuitWake& wake : wakes) wake();
  for (size_t i = 0; i < steps.size(); ++i) {
    if (!steps[i]) continue;
    if (observer) observer(static_cast<QuitStep>(i));
    try {
      steps[i]();
    } catch (const std::exception& e) {
      TheTraceLog << "* ERR = Quit step " << static_cast<int>(i) << ": " << e.what() << "\r\n";
    } catch (...) {
      TheTraceLog << "* ERR = Quit step " << static_cast<int>(i) << "\r\n";
    }
  }
  {
    // Set under the mutex, so a waiter that has just tested quitEnded_ and is about to sleep
    // cannot miss the notification.
    std::lock_guard<std::mutex> guard(mutex_);
    quitEnded_ = true;
  }
  quitEndedCv_.notify_all();
}

void ThreadControl::WaitForQuitToEnd() {
  if (QuitFlag.load() == 0 || quitThread_.load() == platform::CurrentThreadId()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  // The condition also covers a routine that ended before the wait began, and wake-ups without a
  // notification.
  quitEndedCv_.wait(lock, [this] { return quitEnded_; });
}

void ThreadControl::SetQuitStep(QuitStep step, QuitStepFn fn) {
  // Count is the size of steps_, so it is no valid index.
  if (step >= QuitStep::Count) return;
  std::lock_guard<std::mutex> guard(mutex_);
  steps_[static_cast<size_t>(step)] = std::move(fn);
}

bool ThreadControl::HasQuitStep(QuitStep step) const {
  if (step >= QuitStep::Count) return false;
  std::lock_guard<std::mutex> guard(mutex_);
  return static_cast<bool>(steps_[static_cast<size_t>(step)]);
}

void ThreadControl::SetQuitStepObserver(QuitStepObserver observer) {
  std::lock_guard<std::mutex> guard(mutex_);
  observer_ = std::move(observer);
}

void ThreadControl::AddQuitWake(QuitWake wake) {
  if (!wake) return;
  std::lock_guard<std::mutex> guard(mutex_);
  wakes_.push_back(std::move(wake));
}

void ThreadControl::SetExitMessageBox(ExitMessageBox box) {
  std::lock_guard<std::mutex> guard(mutex_);
  exitBox_ = std::move(box);
}

// Writes steps_ without locking: the constructor has no need to, and ResetForTest already holds
// mutex_.
void ThreadControl::RegisterOwnSteps() {
  steps_[static_cast<size_t>(QuitStep::FreeTexts)] = [] { TheLanguageText.Free(); };
  steps_[static_cast<size_t>(QuitStep::WaitForDrawingThread)] = [this] {
    WaitForThread(kDrawingThread);
  };
  steps_[static_cast<size_t>(QuitStep::WaitForThreads)] = [this] { WaitForThreads(); };
  steps_[static_cast<size_t>(QuitStep::ShowExitMessage)] = [this] { ShowExitMessage(); };
}

// Polls the stopped flag of a thread. The id must be a known one, since its slot is used as an
// index without a test. After 200 sleeps of 15 ms, nominally 3 seconds, it returns whether or not
// the thread has ended.
void ThreadControl::WaitForThread(int id) {
  // A worker that quits (the drawing thread on a fatal failure) would
  // otherwise wait the whole time for its own flag.
  if (owners_[static_cast<size_t>(SlotOf(id))].load() == platform::CurrentThreadId()) return;
  for (int i = 0; i < kThreadWaitSleeps && !IsThreadStopped(id); ++i) {
    platform::SleepMs(kThreadWaitSleepMs);
  }
}

// Waits for the threads one after another, each with its own limit: if none of the four ends, this
// takes about 12 seconds.
void ThreadControl::WaitForThreads() {
  // Also while the window is inactive: the paused drawing thread goes on once
  // QuitFlag is set, and what the later steps free must not be in use. The
  // maintenance thread draws and reads the fonts too.
  for (int id : {kSoundStreamThread, kSoundFadeThread, kDrawingThread, kMaintenanceThread}) {
    WaitForThread(id);
  }
}

// Shows the message only for kind 1. Box and text are copied first, so that mutex_ is free while
// the box is open.
void ThreadControl::ShowExitMessage() {
  ExitMessageBox box;
  std::string text;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (exitKind_ != 1) return;
    box = exitBox_;
    text = exitMessage_.value_or(std::string());
  }
  if (box) {
    box(text, kExitCaption);
  } else {
    // No window system yet: the message still reaches the debugger output.
    platform::OutputDebugText(std::string(kExitCaption) + ": " + text);
  }
}

void ThreadControl::ResetForTest() {
  for (auto& flag : stopped_) flag.store(1);
  for (auto& owner : owners_) owner.store(0);
  active_.store(1);
  {
    std::lock_guard<std::mutex> guard(mutex_);
    exitKind_ = 0;
    exitMessage_.reset();
    for (auto& step : steps_) step = nullptr;
    exitBox_ = nullptr;
    observer_ = nullptr;
    quitEnded_ = false;
    RegisterOwnSteps();
  }
  quitThread_.store(0);
  // Cleared last: until then a call of Quit returns at once and cannot start on a half-reset
  // state.
  QuitFlag.store(0);
}
