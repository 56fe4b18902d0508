#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>

// The walk towards a target that every step sender shares (the maintenance
// thread's keyboard and mouse, the drawing thread after each confirmed step,
// the packet thread's position answers), and the actions waiting for the
// walk's end. The own position is the player's, read under the world lock.
//
// Which fields change together: the course (WalkTarget, WalkStopFlag,
// WalkDirection, WalkLastPosition) under the walk's lock, so that a direction
// given for one target never stands beside another target's last position;
// WalkToObjectFlag with TargetObjectId, and each waiting action with its
// tile, in one atomic word. The walk's lock is the last taken: nothing is
// locked while it is held (the own position is read before it).

// A world tile, x to the right and y down.
struct WorldTile {
  int16_t x = 0;
  int16_t y = 0;
  bool operator==(const WorldTile&) const = default;
};

// A tile stored and read whole.
class AtomicTile {
 public:
  WorldTile Load() const { return Unpack(word_.load()); }
  void Store(WorldTile t) { word_.store(Pack(t)); }

  static uint32_t Pack(WorldTile t) { return uint32_t(uint16_t(t.x)) << 16 | uint16_t(t.y); }
  static WorldTile Unpack(uint32_t w) {
    return {static_cast<int16_t>(w >> 16), static_cast<int16_t>(w & 0xFFFF)};
  }

 private:
  std::atomic<uint32_t> word_{0};
};

// Where the walk goes and how far it came: set, the walk ends at WalkTarget;
// WalkStopFlag 1, no walk (also at start, so that a confirmed step alone
// walks nowhere); WalkDirection the last direction a target walk gave (0
// none, 1 up, clockwise to 8 up-left) and WalkLastPosition the own tile when
// it was given.
struct WalkCourse {
  WorldTile WalkTarget;
  uint8_t WalkStopFlag = 1;
  uint8_t WalkDirection = 0;
  WorldTile WalkLastPosition;
  bool operator==(const WalkCourse&) const = default;
};

// The walk goes next to an object (TargetObjectId) for the action waiting for
// its end. The id stays when the walk ends: the arrival's packet names it.
class ObjectWalk {
 public:
  uint8_t WalkToObjectFlag() const { return static_cast<uint8_t>(word_.load() >> 32); }
  int32_t TargetObjectId() const { return static_cast<int32_t>(uint32_t(word_.load())); }
  // The walk goes to the object `id`.
  void Start(int32_t id) { word_.store(uint64_t(1) << 32 | uint32_t(id)); }
  void Stop() { word_.fetch_and(0xFFFFFFFFu); }
  void ResetForTest() { word_.store(0); }

 private:
  std::atomic<uint64_t> word_{0};
};

// An action waiting for the walk's end (an attack, a use or an action) with
// the tile it goes to: the flag never stands beside the tile of the action
// before.
class PendingAction {
 public:
  uint8_t PendingFlag() const { return static_cast<uint8_t>(word_.load() >> 32); }
  WorldTile Tile() const { return AtomicTile::Unpack(static_cast<uint32_t>(word_.load())); }
  // Waiting, for `tile`.
  void Set(WorldTile tile) { word_.store(uint64_t(1) << 32 | AtomicTile::Pack(tile)); }
  // Waits no more (the tile stays).
  void Clear() { word_.fetch_and(0xFFFFFFFFu); }
  // The tile, when the action was waiting; it waits no more.
  [[nodiscard]] std::optional<WorldTile> Take();
  // The action's object moved: its new tile, only while it waits.
  void MoveIfPending(WorldTile tile);
  void ResetForTest() { word_.store(0); }

 private:
  std::atomic<uint64_t> word_{0};
};

class Walk {
 public:
  ObjectWalk objectWalk;
  PendingAction attack;
  PendingAction use;
  PendingAction action;
  // A Ctrl key was down at the maintenance thread's last keyboard read.
  std::atomic<uint8_t> CtrlDownFlag{0};

  // The course, read whole.
  WalkCourse Course() const;
  // A new walk to (x, y) from the own tile.
  void SetWalkTarget(int32_t x, int32_t y);
  // The target one tile nearer the own tile on each axis (an axis already
  // equal stays).
  void ShortenWalkTarget();
  // The own tile is the target, or the walk was stopped.
  bool IsWalkDone() const;
  // Stops the walk; the text goes to the debugger output.
  void CancelWalk(std::string_view trace);
  // The next step's direction: 0 while stopped or while the last step given
  // does not show in the own tile yet; in follow-the-mouse mode the mouse's
  // direction from the screen centre; else the target's.
  uint16_t GetWalkDirection();
  // Forgets the attack, use and action waiting for the walk's end, and the
  // walk towards an object.
  void ClearPendingActions();

  // Tests: every value as at start; a course as given.
  void ResetForTest();
  void SetCourseForTest(const WalkCourse& course);

 private:
  mutable std::mutex mutex_;
  WalkCourse course_;
};

// The player's own tile.
WorldTile OwnPosition();
