#pragma once

#include <cstdint>
#include <memory>

#include "audio/SoundObject.h"

// One queued change of an object: a move to a tile, an action, a turn. The
// step owns its sounds.
struct MoveStep {
  static constexpr uint8_t kMove = 0;
  static constexpr uint8_t kActionOnTarget = 1;
  static constexpr uint8_t kFacePlayer = 2;
  static constexpr uint8_t kAction = 3;
  static constexpr uint8_t kTurn = 4;

  int32_t id = 0;
  int32_t worldX = 0;
  int32_t worldY = 0;
  uint8_t kind = kMove;
  uint8_t facing = 0;  // numeric keypad; 0 keeps the facing
  uint8_t noFirstSound = 0;
  std::unique_ptr<SoundObject> sound1;
  std::unique_ptr<SoundObject> sound2;
};
