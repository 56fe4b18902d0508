#pragma once

#include "core/ScopedLock.h"
#include "core/StatusIcons.h"
#include "world/GameViewState.h"
#include "world/HitGrid.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"
#include "world/WorldLock.h"

// One reset for each kind of the world's shared state, each putting it back
// as a process starts, so that a fixture leaves nothing for the next test:
// the player, what the view shares beside the world list, and the list.

namespace testing_support {

// A list of the player's emptied under its lock, its records freed.
template <class Record>
void EmptyForTest(CursorList<Record>& list) {
  const ScopedLock<CursorList<Record>> guard(list);
  list.First();
  while (list.Current()) list.DeleteCurrent();
}

// The player as at start: no identity, names, items, skills, spells or
// values, at (0, 0) of the surface, alive, unlit, with no highlight.
inline void ResetPlayerForTest() {
  Player& p = ThePlayer;
  const ScopedLock<Player> player(p);
  EmptyForTest(p.inventory);
  EmptyForTest(p.skills);
  EmptyForTest(p.spells);
  for (auto& item : p.equipment) item.reset();
  p.id = 0;
  p.SetCharacterName("");
  p.SetAccountName("");
  p.creationChoice = 0;
  p.x = p.y = p.world = 0;
  p.dead = 0;
  p.HighlightToggleCount = 0;
  p.HighlightMode = 0;
  p.playerLight = 0;
  p.attributes = {};
  p.statistics = {};
  p.level = 0;
  p.trainingPoints = 0;
  p.experience = p.nextLevelExperience = p.levelStartExperience = 0;
  p.lastStatistic = 0;
  p.secondPointCounter = 0;
  p.hitPoints = p.maxHitPoints = p.mana = p.maxMana = 0;
  p.money = -1;
}

// What the view shares beside the world list as at start: no step waiting
// for its scroll, no target, nothing under the mouse, empty hit grids and
// the world not ready.
inline void ResetViewStateForTest() {
  PendingStep.active = 0;
  PendingStep.dx = PendingStep.dy = 0;
  CurrentTarget.Select(0, 0, 0, 0);
  CurrentTarget.Forget();
  HoverObjectId = 0;
  PressedObjectId = 0;
  ClearHitGrids();
  WorldReadyFlag = 0;
}

// The one world list emptied and its drawings freed (their sprites may lie
// in packs that go with the test's folder), its own figure without a type or
// drawing and the view facing down.
inline void ResetWorldListForTest() {
  VisualObjectList& list = TheVisualObjectList;
  const WorldLockGuard world(list.worldLock, 0);
  list.ReleaseAll();
  list.Own.playerObject.type = 0;
  list.Own.playerDrawing = -1;
  list.Own.playerWalkFacing = 2;
}

}  // namespace testing_support
