#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Set to 1 by the first run of the quit routine and never cleared (outside
// tests); every worker loop ends once it is set.
extern std::atomic<uint8_t> QuitFlag;

// The registry of the six worker threads, the window-active flag, the exit
// message and the one quit routine.
class ThreadControl {
 public:
  // Worker thread ids.
  static constexpr int kMouseThread = 1;
  static constexpr int kCdAudioThread = 2;
  static constexpr int kDrawingThread = 3;
  static constexpr int kMaintenanceThread = 4;
  static constexpr int kSoundStreamThread = 5;
  static constexpr int kSoundFadeThread = 6;

  static constexpr const char* kCannotStartMessage = "Cannot start the Specified Thread.\r\n";
  static constexpr const char* kCannotCloseMessage = "Cannot close the Specified Thread.\r\n";
  static constexpr const char* kExitCaption = "Warning Message. Thank you for playing MRV.";

  // The steps of the quit routine, in the order Quit runs them. A subsystem
  // that has something to end registers its step with SetQuitStep when it is
  // created; Quit runs the steps that are registered, each once.
  enum class QuitStep {
    SendLeavePacket,
    SaveWidgetState,
    FreeTexts,  // registered here: TheLanguageText.Free()
    StopMusic,
    CloseCdAudio,
    EndSoundManager,
    ClearFonts,
    // Registered here: waits for the drawing thread (3), so that the display
    // goes with no frame in progress.
    WaitForDrawingThread,
    ReleaseDisplay,
    WaitForThreads,  // registered here: waits for threads 5, 6, 3 and 4
    CloseDrawScreenEvent,
    EmptyIgnoreList,
    FreeCursorImages,
    ShowCursor,
    CloseSocketEvent,
    CloseConnection,
    FreeFontHandler,
    FreeMessageOfTheDay,
    ShowExitMessage,  // registered here: the exit message box, see SetExitMessageBox
    CloseFiles,
    FreeSpritePacks,
    Count
  };
  using QuitStepFn = std::function<void()>;
  // Wakes a wait that ends on QuitFlag (an event the thread sleeps on).
  using QuitWake = std::function<void()>;
  // Shows the exit message (text, caption) with OK and Cancel; the answer is not used.
  using ExitMessageBox = std::function<void(const std::string& text, const char* caption)>;
  // Told of each registered step just before it runs (tests).
  using QuitStepObserver = std::function<void(QuitStep step)>;

  // Waits for a worker thread: at most this many sleeps of kThreadWaitSleepMs.
  static constexpr int kThreadWaitSleeps = 200;
  static constexpr uint32_t kThreadWaitSleepMs = 15;

  ThreadControl();
  virtual ~ThreadControl() = default;
  ThreadControl(const ThreadControl&) = delete;
  ThreadControl& operator=(const ThreadControl&) = delete;

  // Called first by each worker thread. An id outside 1 to 6 is fatal: the
  // exit message is stored with kind 1 and Quit runs.
  void SetThreadRunning(int id);
  // Called last by each worker thread; a wrong id is fatal as above.
  void SetThreadStopped(int id);
  // True for a thread that was never started or has ended (and for a wrong id).
  // Quit never waits for the thread it runs on.
  bool IsThreadStopped(int id) const;

  // Stores the kind (1: Quit shows the message in a warning box) and a copy of the text.
  void SetExitMessage(int kind, std::string_view text);
  int ExitKind() const;
  // The stored message; empty when none was set.
  std::string ExitMessage() const;
  bool HasExitMessage() const;

  // The window-active flag (1 at start).
  bool IsStarted() const { return active_.load() != 0; }
  void SetStarted(bool active) { active_.store(active ? 1 : 0); }

  // The quit routine: the first call, from any thread, sets QuitFlag and runs
  // the registered steps in order; every later call returns at once.
  void Quit();
  // Returns once the quit routine has run all its steps (at once when it
  // never started, or when it runs on the calling thread): what the steps
  // end must not be destroyed before.
  void WaitForQuitToEnd();

  // Registers (or, with an empty function, removes) the function of a step.
  // A step that throws is traced and the routine goes on with the next.
  void SetQuitStep(QuitStep step, QuitStepFn fn);
  bool HasQuitStep(QuitStep step) const;
  // An empty observer (the program's) removes it.
  void SetQuitStepObserver(QuitStepObserver observer);
  // Adds a wake that Quit calls right after it sets QuitFlag, before the
  // steps, so that a thread parked in a long wait sees the flag at once. The
  // wakes stay for the whole run (also across ResetForTest).
  void AddQuitWake(QuitWake wake);
  void SetExitMessageBox(ExitMessageBox box);

  // Tests: back to the state at start (QuitFlag clear, threads stopped,
  // window active, no exit message, only the steps registered here, no
  // observer).
  void ResetForTest();

 private:
  static int SlotOf(int id);
  void RegisterOwnSteps();
  // Up to kThreadWaitSleeps sleeps until the thread has stopped; never for
  // the thread that quits.
  void WaitForThread(int id);
  void WaitForThreads();
  void ShowExitMessage();

  // Stopped flags, in the order of the ids 5, 6, 3, 4, 1, 2, and the
  // platform id of the thread that last reported running under each.
  std::array<std::atomic<uint8_t>, 6> stopped_;
  std::array<std::atomic<uint32_t>, 6> owners_;
  std::atomic<uint8_t> active_{1};
  std::atomic<uint32_t> quitThread_{0};  // the thread running the quit routine

  mutable std::mutex mutex_;  // guards what follows
  int exitKind_ = 0;
  std::optional<std::string> exitMessage_;
  std::array<QuitStepFn, static_cast<size_t>(QuitStep::Count)> steps_;
  std::vector<QuitWake> wakes_;
  ExitMessageBox exitBox_;
  QuitStepObserver observer_;
  bool quitEnded_ = false;
  std::condition_variable quitEndedCv_;
};

extern ThreadControl TheThreadControl;
