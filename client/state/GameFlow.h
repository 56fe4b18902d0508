#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "client/state/PublishedText.h"
#include "client/state/ScreenModes.h"

// What the packet handlers share with the maintenance, drawing and main
// threads about the game's course: the step hand-over, the entry, the return
// to the menu, the view's scroll, "Level Up!" and the one-shot requests each
// thread leaves for another. Elsewhere already: WorldReadyFlag
// (core/StatusIcons.h, read below the client); the view's last scroll
// direction is the object list's playerWalkFacing; a confirmed step waiting
// for its scroll is the object list's PendingStep (world/GameViewState.h);
// the current target is CurrentTarget (world/GameViewState.h); the walk
// towards a target is Walk (client/Walk.h).
//
// Which fields change together: MayMoveFlag with LastStepTime (StepHandOver),
// LevelUpFlag with LevelUpTime (LevelUpNotice) and the three words of the
// scroll (ViewScroll), each pair in one atomic word. EnterName is published
// before AwaitingWorldFlag is set, and ScreenMode is set before
// ReturnToMenuFlag, each pair by one call; every other field is a flag or
// value on its own.

// The step hand-over: at most one walking step is outstanding. MayMoveFlag
// is cleared when a step goes out and set again once its confirmation has
// been applied; LastStepTime is the clock's milliseconds of the last step
// sent or answered. One word, so that the time-out never reads a step just
// sent beside the stamp of the step before.
class StepHandOver {
 public:
  // 1: one walking step may be sent. 0 at start: the maintenance thread's
  // first time-out request sets it.
  uint8_t MayMoveFlag() const { return Flag(word_.load()); }
  uint32_t LastStepTime() const { return Time(word_.load()); }

  void SetMayMoveFlag(uint8_t flag);
  void SetLastStepTime(uint32_t ms);
  // Both at once: a step sent (0) or a walk allowed on (1) at `ms`.
  void Set(uint8_t mayMove, uint32_t ms) { word_.store(Word(mayMove, ms)); }
  // Clears MayMoveFlag; true when it was set, so that of two senders only
  // one sends the step.
  [[nodiscard]] bool TakeMayMoveFlag();
  // The time-out: when more than `timeoutMs` passed since LastStepTime and
  // MayMoveFlag is 0, LastStepTime becomes `nowMs`; true then.
  [[nodiscard]] bool StampIfOverdue(uint32_t nowMs, uint32_t timeoutMs);

 private:
  static uint64_t Word(uint8_t flag, uint32_t ms) { return uint64_t(flag != 0) << 32 | ms; }
  static uint8_t Flag(uint64_t w) { return static_cast<uint8_t>(w >> 32); }
  static uint32_t Time(uint64_t w) { return static_cast<uint32_t>(w); }

  std::atomic<uint64_t> word_{0};
};

// "Level Up!" is shown while LevelUpFlag is set; it goes 5000 ms after
// LevelUpTime. One word, so that a level reached again while the last one
// expires is neither lost nor shown for the old time.
class LevelUpNotice {
 public:
  uint8_t LevelUpFlag() const { return static_cast<uint8_t>(word_.load() >> 32); }
  uint32_t LevelUpTime() const { return static_cast<uint32_t>(word_.load()); }
  // A level reached at `nowMs`: shown from now.
  void Show(uint32_t nowMs) { word_.store(uint64_t(1) << 32 | nowMs); }
  void Hide() { word_.fetch_and(0xFFFFFFFFu); }
  // Hides the notice when more than `shownMs` passed since LevelUpTime, unless
  // a new level came meanwhile.
  void ExpireAfter(uint32_t nowMs, uint32_t shownMs);
  // Tests: not shown, the time 0.
  void ResetForTest() { word_.store(0); }

 private:
  std::atomic<uint64_t> word_{0};
};

// The smooth scroll of one tile: the frames it has left, whether the view
// scrolls, and whether the objects are drawn with the scroll's offset. One
// word: the drawing thread counts the frames down while the packet thread's
// rebuild may start the scroll over, and a count never runs below 0.
class ViewScroll {
 public:
  int32_t ScrollFramesLeft() const { return static_cast<int32_t>(word_.load() & kFrames); }
  uint8_t ScrollingFlag() const { return (word_.load() & kScrolling) != 0; }
  uint8_t ObjectScrollOffsetFlag() const { return (word_.load() & kObjectOffset) != 0; }

  // A step's scroll of `frames` frames starts (the offset as it is).
  void Start(int32_t frames);
  // After a rebuilt view: no frames left, no offset, the view scrolls until
  // the next frame is counted.
  void Restart() { word_.store(kScrolling); }
  // One frame drawn: a frame fewer; none left, the view stands.
  void CountFrame();
  // No scroll.
  void Stop() { word_.store(0); }

 private:
  static constexpr uint32_t kFrames = 0x00FFFFFF;
  static constexpr uint32_t kScrolling = 1u << 24;
  static constexpr uint32_t kObjectOffset = 1u << 25;

  std::atomic<uint32_t> word_{0};
};

class GameFlow {
 public:
  StepHandOver step;
  // 1 while an answer to the maintenance thread's time-out request 9 is due.
  std::atomic<uint8_t> PositionRequestPending{0};
  // 1 when the server's position must be confirmed (a correction was cut to
  // one step): the drawing thread sends 9 and 16.
  std::atomic<uint8_t> PositionReportPending{0};
  // 1 from a teleport until the object list arrives: own moves are ignored
  // and the maintenance thread does not walk.
  std::atomic<uint8_t> TeleportPendingFlag{0};
  // 1 once the object list was asked for; the first 16 or 60 that finds it
  // asks again and clears it.
  std::atomic<uint8_t> ObjectListRequestFlag{0};
  // 1 from choosing to play until the entry answer (13) arrives. Set only
  // through AwaitWorld, after EnterName.
  std::atomic<uint8_t> AwaitingWorldFlag{0};
  // The character chosen to play, whose name the entry request carries.
  PublishedText EnterName;
  // 1 once the game has been entered: typed characters reach the chat line.
  std::atomic<uint8_t> InGameFlag{0};
  // 1 when the world's hit grids must be rebuilt by the drawing thread.
  std::atomic<uint8_t> RebuildGridsPending{0};
  LevelUpNotice levelUp;
  // 1 from the start: the welcome page of a new character is shown once a run.
  std::atomic<uint8_t> WelcomePagePending{1};
  std::atomic<int32_t> ScreenMode{0};
  // 1 when the game must go back to the screens (to the main menu for the
  // server's menu code 0, to the error box for a refused entry): the game
  // loop and the login screens act on it. Set only through AskReturnToMenu,
  // after ScreenMode.
  std::atomic<uint8_t> ReturnToMenuFlag{0};
  ViewScroll scroll;
  // 1 when the maintenance thread asked for the position after an unanswered
  // step: the next frame shows the network icon once.
  std::atomic<uint8_t> StepTimeoutIconPending{0};
  // The box framework took the last key down: the keyboard does not walk.
  std::atomic<int32_t> BoxTookKeyFlag{0};
  // The line the player types at the bottom of the game view (null or empty:
  // none), drawn by the drawing thread.
  PublishedText ChatLine;

  // The player chose to play `name`: the name first, so that the loop that
  // sees AwaitingWorldFlag asks to enter with it.
  void AwaitWorld(const std::string& name);
  // Back to the screens at `firstScreen` (the main menu, or the error box a
  // refused entry filled): its ScreenMode first, so that the loop that takes
  // ReturnToMenuFlag finds the screens there. Set on the packet thread, which
  // never waits for the screens itself.
  void AskReturnToMenu(int32_t firstScreen = kScreenMenu);

  // Tests: every value as at start (all 0 but WelcomePagePending, 1; the
  // texts empty).
  void ResetForTest();
};
