#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

// The walk towards a target that every step sender shares (the maintenance
// thread's keyboard and mouse, the drawing thread after each confirmed step,
// the packet thread's position answers), and the action waiting for the
// walk's end. No lock guards it: each word is atomic and a tile is one word.
// The own position is the player's, read under the world lock.

// A world tile, x to the right and y down.
struct WorldTile {
  int16_t x = 0;
  int16_t y = 0;
  bool operator==(const WorldTile&) const = default;
};

// A tile stored and read whole.
class AtomicTile {
 public:
  WorldTile Load() const {
    const uint32_t w = word_.load();
    return {static_cast<int16_t>(w >> 16), static_cast<int16_t>(w & 0xFFFF)};
  }
  void Store(WorldTile t) { word_.store(uint32_t(uint16_t(t.x)) << 16 | uint16_t(t.y)); }

 private:
  std::atomic<uint32_t> word_{0};
};

// Where the walk goes; set: the walk ends there.
extern AtomicTile WalkTarget;
// 1: no walk (also at start, so that a confirmed step alone walks nowhere).
extern std::atomic<uint8_t> WalkStopFlag;
// The last direction a target walk gave (0 none, 1 up, clockwise to 8
// up-left), and the own tile when it was given.
extern std::atomic<uint8_t> WalkDirection;
extern AtomicTile WalkLastPosition;
// The walk goes next to an object (TargetObjectId), for the action waiting
// for its end: an attack, a use or an action, each on its tile.
extern std::atomic<uint8_t> WalkToObjectFlag;
extern std::atomic<int32_t> TargetObjectId;
extern std::atomic<uint8_t> AttackPendingFlag;
extern AtomicTile AttackTile;
extern std::atomic<uint8_t> UsePendingFlag;
extern AtomicTile UseTile;
extern std::atomic<uint8_t> ActionPendingFlag;
extern AtomicTile ActionTile;
// A Ctrl key was down at the maintenance thread's last keyboard read.
extern std::atomic<uint8_t> CtrlDownFlag;

// The player's own tile.
WorldTile OwnPosition();

// A new walk to (x, y) from the own tile.
void SetWalkTarget(int32_t x, int32_t y);
// The target one tile nearer the own tile on each axis (an axis already
// equal stays).
void ShortenWalkTarget();
// The own tile is the target, or the walk was stopped.
bool IsWalkDone();
// Stops the walk; the text goes to the debugger output.
void CancelWalk(std::string_view trace);
// The next step's direction: 0 while stopped or while the last step given
// does not show in the own tile yet; in follow-the-mouse mode the mouse's
// direction from the screen centre; else the target's.
uint16_t GetWalkDirection();
// Forgets the attack, use and action waiting for the walk's end, and the
// walk towards an object.
void ClearPendingActions();

// Makes these the packet handlers' walking.
void InstallGameWalking();
// Tests: every value as at start.
void ResetWalkingForTest();
