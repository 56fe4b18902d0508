#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "audio/SoundObject.h"
#include "graphics/Sprite.h"
#include "world/DressArea.h"
#include "world/MoveQueue.h"

// One object in view: another player, a creature, an item on the ground,
// scenery or an effect. The object list owns it; it owns its texts, queue,
// sounds and picture. Guarded by the world lock.
class VisualObject {
 public:
  VisualObject() = default;
  virtual ~VisualObject() = default;
  VisualObject(const VisualObject&) = delete;
  VisualObject& operator=(const VisualObject&) = delete;

  // Tile relative to the player's (the player at 0, 0).
  int8_t viewX = 0;
  int8_t viewY = 0;
  // Level beside a raised table tile; part of the draw-order key.
  int8_t standLevel = 0;
  uint16_t worldX = 0;
  uint16_t worldY = 0;
  uint16_t type = 0;
  int32_t id = 0;
  // Animation frame, counted from 1, and its advance.
  uint8_t frame = 1;
  uint8_t frameStep = 1;
  uint8_t frameTick = 0;
  uint8_t actionFrame = 0;
  // Pixels still to travel to the current tile (32 per column, 16 per row)
  // and the pixels per frame that close them.
  int16_t offsetX = 0;
  int16_t offsetY = 0;
  int8_t stepX = 0;
  int8_t stepY = 0;
  uint8_t facing = 2;  // numeric keypad: 8 away from the viewer, 2 towards
  uint8_t acting = 0;
  uint8_t animKind = 255;
  // Walk cycle length; the animation counter of the animated item types.
  uint8_t walkFrames = 0;
  uint8_t attackFrames = 0;
  uint8_t corpseFrames = 0;
  int32_t spriteWidth = 0;
  int32_t spriteHeight = 0;
  int32_t spriteOffsetX = 0;
  int32_t spriteOffsetY = 0;
  uint32_t colorKeyed = 0;
  uint32_t colorKey = 0;
  // The object's own picture: wall pieces in front of it, an item's image.
  Sprite image;
  std::string overheadText;
  std::string nameLabel;
  uint8_t highlight = 0;
  uint32_t textTime = 0;
  uint32_t labelTime = 0;
  MoveQueue moveQueue;
  int8_t moveDivisor = 2;
  int8_t frameDivisor = 1;
  int8_t actionDivisor = 1;
  uint8_t actionTick = 0;
  // Hit-grid footprint around the object's cell: rows above, columns left,
  // rows downward (end exclusive), columns right (end inclusive).
  int8_t hitTop = 0;
  uint8_t hitCount = 0;
  int8_t hitLeft = 1;
  int8_t hitBottom = 0;
  int8_t hitRight = 1;
  uint32_t textColor = 0xFFFFFF;
  int16_t textScroll = 0;
  std::string name;  // empty: not known
  int16_t textOffsetY = -20;
  // Attack 0..2, hit 3..5, door 6, dying 7..8.
  std::array<SoundObject, 9> sounds;
  SoundObject extraSound;
  uint8_t overlayActive = 0;
  uint16_t overlayType = 0;
  uint32_t overlayTime = 0;
  uint8_t displayMode = 1;
  uint8_t animState = 1;  // 1 standing, 2 walking, 3 acting, 4 acting held
  int8_t light = 0;
  uint8_t itemFrames = 0;
  int8_t drawingNumber = -1;
  uint8_t health = 0;
  uint8_t overlayFrame = 255;
  uint8_t stAttFrames = 0;
  uint8_t stMovFrames = 0;
  int32_t idleStarted = 0;
  int32_t removeWhenDone = 0;
  uint8_t objectClass = 0;
  int32_t ownerId = 0;
  // Objects linked to this one as their owner; it stays while any remain.
  int32_t dependants = 0;
  // The owner found when this object was added (not owned; an owner with
  // dependants outlives them).
  VisualObject* ownerLink = nullptr;
  int32_t followUpType = 0;
  std::array<uint8_t, 32> appearance{};
  DressArea dressArea;
  // 1 when wall pieces were drawn into `image` at the last placement.
  int32_t behindWall = 1;
  int32_t dressed = 0;
};
