#pragma once

#include <atomic>
#include <cstdint>

#include "client/PublishedText.h"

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

// The smooth scroll of one tile: the frames it has left, whether the view
// scrolls, and whether the objects are drawn with the scroll's offset.
extern std::atomic<int32_t> ScrollFramesLeft;
extern std::atomic<uint8_t> ScrollingFlag;
extern std::atomic<uint8_t> ObjectScrollOffsetFlag;

// Which screen the client shows: 0 before the login screens, 2 to 22 one of
// them, 25 in the game (the login screens give the values their meaning).
extern std::atomic<uint8_t> ScreenMode;
// 1 when the server sent the player back to the menu: the maintenance thread
// runs the login screens again.
extern std::atomic<uint8_t> ReturnToMenuFlag;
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

// Tests: every value as at start (all 0, the texts empty).
void ResetGameStateForTest();
