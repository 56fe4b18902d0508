#pragma once

#include <cstdint>

// The ids boxes are found by (the first field of their layout). Every opener
// asks BoxManager::FindBox first, so one box of a kind is open at a time.
enum BoxId : int32_t {
  BoxIdSkill = 1,
  BoxIdBackpack = 2,
  BoxIdTrade = 3,
  BoxIdLargeStat = 4,
  BoxIdOptions = 5,  // the generic choice box shares it
  BoxIdChoice = 5,
  BoxIdSpellbook = 6,
  // 7 is not used.
  BoxIdTextPage = 8,
  BoxIdPlayerList = 9,
  BoxIdBackdrop = 10,
  BoxIdInfo = 11,
};
