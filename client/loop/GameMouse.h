#pragma once

#include <atomic>
#include <cstdint>

#include "client/state/Walk.h"
#include "input/MouseButtons.h"
#include "ui/BoxEvent.h"

// The game view's share of the mouse, once per maintenance pass (its last
// stage). The game-view mouse handling installs itself here; while none is
// installed the pass leaves the mouse alone.
using GameMouseHandler = void (*)();
void SetGameMouseHandler(GameMouseHandler handler);
// Runs the installed handler, if any.
void RunGameMouse();

// The left and the right button's state of one pass.
struct MouseStates {
  MouseButtonState left = MouseButtonState::None;
  MouseButtonState right = MouseButtonState::None;
};

// The view cell under the mouse (x the column, y the row) as the pass found
// it: ((x + 32) / 32, (y - 8) / 16) of the screen point, truncated.
extern AtomicTile CursorTile;
// The creature the LockTarget setting holds as the target of every attack
// (0: none), the time of the last attack, and 1 while a held left button
// attacks (a drag that began on an attack does not walk).
extern std::atomic<int32_t> LockedTargetId;
extern std::atomic<uint32_t> LastAttackTime;
extern std::atomic<uint8_t> AttackHoldFlag;
// 1 once the first pass of a left drag gave the boxes the point where the
// button went down.
extern std::atomic<uint8_t> DragStartSentFlag;

// One pass: nothing while the player is dead; the help page's buttons while
// it is shown; else the widget tree, then the boxes, and only when neither
// took the mouse the game view: the object or ground under the cursor picks
// the action. A press the tree took reaches neither the boxes nor the game
// view, in any pass until its release (TreePresses).
void HandleGameMouse();

// The game view's actions on the cell under the cursor. A right click (2, 3
// or 6) shows the name of the object there; the left states start what
// each does: a selection talks to the object at once (30); a use (23), an
// action (11) or an attack (24) walks next to it first, one step per
// confirmation, and goes on arrival; the ground is walked to, and a held
// button follows the mouse.
void SelectTargetUnderCursor(MouseStates states, BoxPoint point);
void UseObjectAtCursor(MouseStates states, BoxPoint point);
void ActOnObjectAtCursor(MouseStates states, BoxPoint point);
void AttackObjectAtCursor(MouseStates states, BoxPoint point);
void WalkToCursor(MouseStates states, BoxPoint point);
// Marks the object at the cursor (or in the cell right or left of it): once
// a press, however many passes see it.
void ToggleObjectMarkAtCursor();
// With Ctrl held, at most once per 250 ms: the quick spell.
void QuickCastAtCursor();

// The quick spell cast on the cursor's target: the spellbook installs it;
// while none is, the quick cast casts nothing.
using QuickCastHook = void (*)();
void SetQuickCastHook(QuickCastHook hook);

// The boxes' way in for the pass's mouse events: BoxManager::HandleEvent
// unless a test installs another (null: that one again).
using BoxEventRoute = int32_t (*)(uint32_t type, int32_t a, void* b, BoxPoint* point);
void SetBoxEventRoute(BoxEventRoute route);

// Makes HandleGameMouse the maintenance pass's handler.
void InstallGameMouse();
// Tests: every value as at start, no hook, the box manager's route.
void ResetGameMouseForTest();
