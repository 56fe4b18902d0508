#pragma once

#include <cstdint>
#include <memory>

#include "platform/input/DirectInput.h"
#include "platform/input/InputTypes.h"
#include "platform/threads/Thread.h"

// The mouse thread (thread id 1): sets up the DirectInput mouse, then every
// 20 ms, while the main window is active, reads it, moves MousePosition,
// posts button and wheel events to the MouseEventQueue and runs the button
// recogniser (TheMouseButtons). It ends with QuitFlag; the quit routine does
// not wait for it. Full screen the cursor adds up the mouse's motion (over
// MouseSpeedDivisor); in a window, where the system pointer moves on its
// own, the mouse is read in its absolute mode and the cursor stands at the
// pointer.
//
// The body is made of steps a test can drive one at a time: SetUp, then
// Round after each 20 ms pause, then TearDown.
class MouseThread {
 public:
  static constexpr uint32_t kRoundMs = 20;
  static constexpr uint32_t kSetUpPauseMs = 15;
  // Set-up failures end the client with a numbered text of at most this length.
  static constexpr size_t kMaxMessageLength = 127;
  static constexpr int kSetUpFailedText = 155;  // steps 2 to 4, with the result
  static constexpr int kDataFormatFailedText = 104;

  // Starts the thread the first time it is called; never again. Also
  // registers the quit step that shows the system pointer again.
  static void StartOnce();
  // Tests: waits, at most this long in real time, for a thread that the quit
  // flag ends, after which the next StartOnce starts one anew (a later start
  // of the game in the same process); false when it still runs.
  [[nodiscard]] static bool ResetForTest(uint32_t realTimeoutMs);
  // The quit step that shows the system pointer again (its count back to 0
  // or more); the start-up registers it when it hides the pointer.
  static void RegisterShowCursorStep();
  // The thread, for its time statistics.
  static platform::Thread& Handle();

  MouseThread() = default;
  MouseThread(const MouseThread&) = delete;
  MouseThread& operator=(const MouseThread&) = delete;

  // The thread body.
  void Run();

  // Marks thread 1 running and sets up the device on TheKeyboardDevice's
  // DirectInput object (made here when the login screens have not made it),
  // pausing 15 ms between the steps; in a window it asks for the absolute
  // axis mode before the device is acquired. A failing step stores the numbered text
  // with the step and the result as the exit message, runs the quit routine
  // and returns false (call TearDown then).
  [[nodiscard]] bool SetUp();
  // One round, after its pause.
  void Round();
  // Unacquires and releases the device, drops this thread's reference to
  // the DirectInput object and marks thread 1 stopped.
  void TearDown();

 private:
  void Fail(int text, int step, platform::InputResult result);
  void Move(const platform::DIMouseState& state);
  void Post(const platform::DIMouseState& state);

  std::shared_ptr<platform::DirectInput> input_;
  std::shared_ptr<platform::DirectInputDevice> device_;
  // The device reads the pointer's place (a window), not its motion.
  bool absolute_ = false;
  // The button bytes of the last good read (a failed read keeps them).
  uint8_t buttons_[4] = {0, 0, 0, 0};
  // The left and right bytes the last posted events told.
  uint8_t postedLeft_ = 0;
  uint8_t postedRight_ = 0;
};
