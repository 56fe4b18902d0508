#pragma once

#include <array>
#include <cstdint>

#include "client/state/GameLoopState.h"
#include "platform/threads/Event.h"
#include "platform/threads/SharedSlot.h"

// The maintenance thread (thread id 4), which the game initialisation starts
// last and keeps in MaintenanceThreadHandle: the login screens, then every
// 20 ms a pass of the game loop: the connection watched, the entry asked
// for once, the clock and the texts kept, the position asked for after an
// unanswered step, held arrow keys walked, the mouse given to the game view.

// "Socket Event": auto reset, made by the maintenance thread and never
// waited on; null until then and after the quit routine closed it.
extern platform::SharedSlot<platform::Event> SocketEvent;

// The game loop's state and its stages, each under its own catch (see
// GameLoopStage.h). The thread runs one; tests drive the stages one by one.
class MaintenanceLoop {
 public:
  static constexpr uint32_t kPassMs = 20;
  // The server counts as gone: the silence message shows this long before
  // the window is closed, and the pass waits this long after.
  static constexpr uint32_t kSilenceNoticeMs = 2500;
  static constexpr uint32_t kAfterCloseMs = 250;
  static constexpr uint32_t kAfterEntryRequestMs = 50;
  static constexpr uint32_t kLevelUpShownMs = 5000;
  static constexpr uint32_t kClockTickMs = 50;
  static constexpr uint32_t kStepTimeoutMs = 250;
  // The silence message, language text 98, in white.
  static constexpr int kSilenceText = 98;
  static constexpr uint32_t kSilenceColour = 0xFFFFFF;

  explicit MaintenanceLoop(GameLoopState& state);
  virtual ~MaintenanceLoop() = default;
  MaintenanceLoop(const MaintenanceLoop&) = delete;
  MaintenanceLoop& operator=(const MaintenanceLoop&) = delete;

  // The thread's body: the start, the passes until QuitFlag, the end.
  void Run();
  // Stage 1: the thread registered, the boxes' font, then stage 3.
  void Start();
  // Stage 3 as the thread starts: the login screens unless they ran, then
  // the game set up after them.
  void EnterGameFromScreens();
  // One pass of the loop: the pause, then stages 8, 7, 6 and 5.
  void Pass();

  // Back to the login screens (the server's menu code): the drawing thread
  // held before its next frame, the world emptied, the entry to be asked for
  // again, the screens run with the packets going to them, then the game
  // set up again. Stage 3.
  void ReturnToMenu();
  // Stage 8: the connection, the entry request, "Level Up!", the clock and
  // the texts. False when the rest of the pass waits (silence, or the entry
  // not answered yet).
  bool KeepConnectionAndClock();
  // Stage 7: a step or request unanswered for more than 250 ms asks for
  // the position again.
  void RequestPositionAfterTimeout();
  // Stage 6: the held arrow and keypad keys, one step a pass.
  void WalkByKeyboard();

  bool EntryRequested() const { return entryRequested_; }

 protected:
  // The loop's pauses, on the clock in force; the quit routine ends them.
  virtual void Pause(uint32_t ms);

 private:
  // What follows the screens: the view faces down, the chat line is
  // empty, and the server's packets go to the game's dispatcher.
  void SetUpGame();

  GameLoopState& state_;
  std::array<uint8_t, 256> keys_{};
  bool entryRequested_ = false;
  uint32_t lastTickMs_ = 0;
  int32_t lastLightMinute_ = 0;
  int32_t lastRequestHour_ = 0;
};

// One step the keyboard can take: its keys (a row with a second group needs
// one key of each down), its direction, the view cell it goes to (the player
// stands on (10, 15)) and the world lock's tag of the cell's test.
struct KeyboardStep {
  std::array<uint8_t, 2> keys;
  std::array<uint8_t, 2> alsoKeys;  // {0, 0}: none
  uint16_t direction;
  int32_t column;
  int32_t row;
  int32_t tag;
};
// The twelve, in the order they are tested.
extern const std::array<KeyboardStep, 12> KeyboardSteps;

// The thread's routine; its argument is not read. 1 when it ends.
unsigned MaintenanceThreadEntry(void* argument);
// The thread's body on its state.
void MaintenanceThread(GameLoopState& state);
// Starts the thread and sets MaintenanceThreadHandle; false when it runs
// already or could not start.
[[nodiscard]] bool StartMaintenanceThread();
// Waits, at most this long in real time, for the thread to end (after the
// quit routine); true when it has ended or never ran. WinMain calls it
// before the globals go.
[[nodiscard]] bool JoinMaintenanceThread(uint32_t realTimeoutMs);
// The quit routine's step: closes SocketEvent and forgets it.
void CloseSocketEvent();
