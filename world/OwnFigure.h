#pragma once

#include <atomic>
#include <cstdint>

#include "graphics/Sprite.h"
#include "world/VisualObject.h"

// The player's own figure, which stands apart from the object list: its
// object, the drawing chosen for it and its picture of the tall tiles in
// front of it.
//
// What holds:
// - playerObject is never in the list's objects; it stands at view (0, 0).
// - playerDrawing is the drawing of playerObject's body type once one was
//   chosen (-1 before). playerImage is made for the drawing and box named in
//   playerImageBox, and made again only when either changes, so that the
//   wall pieces drawn into it stay.
// - playerWalkFacing is the facing of the player's last step. The packet and
//   maintenance threads write it without the world lock, so it is atomic; it
//   becomes playerObject's facing as the view starts to scroll
//   (ApplyWalkFacing, under the world lock).
// - playerIdleStarted is playerObject's idleStarted: its idle cycle has begun
//   since its last step.
struct OwnFigure {
  // What playerImage was made for.
  struct ImageBox {
    int32_t drawing = -1, width = 0, height = 0, x = 0, y = 0;
    bool operator==(const ImageBox&) const = default;
  };

  VisualObject playerObject;
  std::atomic<uint8_t> playerWalkFacing{2};
  int8_t playerDrawing = -1;  // -1: none yet
  int32_t playerIdleStarted = 0;
  Sprite playerImage;
  ImageBox playerImageBox;

  void ApplyWalkFacing() { playerObject.facing = playerWalkFacing.load(); }
};
