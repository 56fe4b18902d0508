#pragma once

#include <atomic>
#include <cstdint>

#include "client/state/PublishedText.h"

// What the packet handlers share with the maintenance, drawing and main
// threads without a lock. Elsewhere already: WorldReadyFlag
// (core/StatusIcons.h); the view's last scroll direction is the object
// list's playerWalkFacing; a confirmed step waiting for its scroll is the
// object list's PendingStep (world/GameViewState.h); the current target is
// CurrentTarget (world/GameViewState.h).

// 1: one walking step may be sent. Cleared when a step goes out, set again
// once its confirmation has been applied, so at most one is outstanding.
// 0 at start: the maintenance thread's first time-out request sets it.
extern std::atomic<uint8_t> MayMoveFlag;
// 1 while an answer to the maintenance thread's time-out request 9 is due.
extern std::atomic<uint8_t> PositionRequestPending;
// The clock's milliseconds of the last step sent or answered.
extern std::atomic<uint32_t> LastStepTime;
// 1 when the server's position must be confirmed (a correction was cut to
// one step): the drawing thread sends 9 and 16.
extern std::atomic<uint8_t> PositionReportPending;
// 1 from a teleport until the object list arrives: own moves are ignored and
// the maintenance thread does not walk.
extern std::atomic<uint8_t> TeleportPendingFlag;
// 1 once the object list was asked for; the first 16 or 60 that finds it
// asks again and clears it.
extern std::atomic<uint8_t> ObjectListRequestFlag;
// 1 from choosing to play until the entry answer (13) arrives.
extern std::atomic<uint8_t> AwaitingWorldFlag;
// 1 once the game has been entered: typed characters reach the chat line.
extern std::atomic<uint8_t> InGameFlag;
// 1 when the world's hit grids must be rebuilt by the drawing thread.
extern std::atomic<uint8_t> RebuildGridsPending;
// "Level Up!" is shown while the flag is set; it goes 5000 ms after the time.
extern std::atomic<uint8_t> LevelUpFlag;
extern std::atomic<uint32_t> LevelUpTime;
// 1 from the start: the welcome page of a new character is shown once a run.
extern std::atomic<uint8_t> WelcomePagePending;

// What the login and character screens show; they give the values their
// meaning. The main menu (the character list) is kScreenModeMainMenu.
inline constexpr int32_t kScreenModeMainMenu = 5;
extern std::atomic<int32_t> ScreenMode;
// 1 when the game must go back to the main menu (the server's menu code 0 or
// a refused entry): the game loop and the login screens act on it. Set on the
// packet thread, which never waits for the screens itself.
extern std::atomic<uint8_t> ReturnToMenuFlag;

// The smooth scroll of one tile: the frames it has left, whether the view
// scrolls, and whether the objects are drawn with the scroll's offset.
extern std::atomic<int32_t> ScrollFramesLeft;
extern std::atomic<uint8_t> ScrollingFlag;
extern std::atomic<uint8_t> ObjectScrollOffsetFlag;

// 1 when the maintenance thread asked for the position after an unanswered
// step: the next frame shows the network icon once.
extern std::atomic<uint8_t> StepTimeoutIconPending;
// The box framework took the last key down: the keyboard does not walk.
extern std::atomic<int32_t> BoxTookKeyFlag;
// The character chosen to play, whose name the entry request carries.
extern PublishedText EnterName;
// The line the player types at the bottom of the game view (null or empty:
// none), drawn by the drawing thread.
extern PublishedText ChatLine;

// Tests: every value as at start (all 0 but WelcomePagePending, 1; the texts
// empty).
void ResetGameStateForTest();
