#pragma once

#include <cstdint>

#include "core/ScopedLock.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"
#include "world/WorldLock.h"

// The player's lock, then the world lock, for a scope. The values the frame
// draws as the status bars (hit points, mana, experience and their bounds)
// change only under both: the sheets read them under the player's lock, the
// frame under the world lock it holds already. The order is the handlers':
// the player's lock before the world lock, never inside it.
class PlayerBarsLock {
 public:
  explicit PlayerBarsLock(int32_t tag, Player& player = ThePlayer,
                          VisualObjectList& objects = TheVisualObjectList)
      : player_(player), world_(objects.worldLock, tag) {}

 private:
  ScopedLock<Player> player_;
  WorldLockGuard world_;
};
