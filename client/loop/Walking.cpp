/*
 * Turns a target tile into one step direction at a time, giving a target walk's next direction
 * once the step before it shows in the player's position. SetWalkTarget opens a walk,
 * GetWalkDirection paces it, and CancelWalk or arrival ends it. The flags of a waiting attack, use
 * or action outlive that end until ClearPendingActions drops them. GameWalkingHooks passes the
 * same functions on to the packet handlers.
 */
#include "client/loop/Walking.h"

#include <string>

#include "client/state/WalkingHooks.h"
#include "input/Cursor.h"
#include "input/MouseDevice.h"
#include "net/ClientPackets.h"
#include "platform/process/DebugOutput.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

AtomicTile WalkTarget;
std::atomic<uint8_t> WalkStopFlag{1};
std::atomic<uint8_t> WalkDirection{0};
AtomicTile WalkLastPosition;
std::atomic<uint8_t> WalkToObjectFlag{0};
std::atomic<int32_t> TargetObjectId{0};
std::atomic<uint8_t> AttackPendingFlag{0};
AtomicTile AttackTile;
std::atomic<uint8_t> UsePendingFlag{0};
AtomicTile UseTile;
std::atomic<uint8_t> ActionPendingFlag{0};
AtomicTile ActionTile;
std::atomic<uint8_t> CtrlDownFlag{0};

namespace {

// One step nearer `to`.
int16_t Toward(int16_t from, int16_t to) {
  return from < to   ? static_cast<int16_t>(from + 1)
         : from > to ? static_cast<int16_t>(from - 1)
                     : from;
}

// The direction of a target (dx, dy) tiles away, 0 on it.
uint16_t DirectionTo(int32_t dx, int32_t dy) {
  // The signs alone decide, so a walk runs diagonally until one axis is level: from (10, 10) a
  // target at (13, 8) has dx 3 and dy -2, which gives 2.
  if (dx == 0) return dy < 0 ? 1 : dy > 0 ? 5 : 0;
  if (dx > 0) return dy < 0 ? 2 : dy > 0 ? 4 : 3;
  return dy < 0 ? 8 : dy > 0 ? 6 : 7;
}

class GameWalkingHooks : public WalkingHooks {
 public:
  // The leading :: is needed here and below: without it each override would call itself without
  // end.
  void CancelWalk(std::string_view trace) override { ::CancelWalk(trace); }
  bool IsWalkDone() override { return ::IsWalkDone(); }
  uint16_t GetWalkDirection() override { return ::GetWalkDirection(); }
  void ClearPendingActions() override { ::ClearPendingActions(); }
};

}  // namespace

WorldTile OwnPosition() {
  // The packet thread moves the player under the world lock.
  TheVisualObjectList.Lock(0);
  const WorldTile own{ThePlayer.x, ThePlayer.y};
  TheVisualObjectList.Unlock(0);
  return own;
}

void SetWalkTarget(int32_t x, int32_t y) {
  WalkTarget.Store({static_cast<int16_t>(x), static_cast<int16_t>(y)});
  WalkLastPosition.Store(OwnPosition());
  WalkStopFlag = 0;
  WalkDirection = 0;
}

void ShortenWalkTarget() {
  const WorldTile own = OwnPosition();
  const WorldTile target = WalkTarget.Load();
  // With the own tile at (10, 10), a target at (13, 10) becomes (12, 10).
  WalkTarget.Store({Toward(target.x, own.x), Toward(target.y, own.y)});
}

bool IsWalkDone() {
  // The flag comes first, so a stopped walk is answered without taking the world lock.
  return WalkStopFlag.load() != 0 || OwnPosition() == WalkTarget.Load();
}

void CancelWalk(std::string_view trace) {
  platform::OutputDebugText(std::string(trace) + "\r\n");
  WalkStopFlag = 1;
}

uint16_t GetWalkDirection() {
  if (WalkStopFlag.load() != 0) return 0;
  const WorldTile own = OwnPosition();
  // A recorded direction is a step already given: the own tile must have moved by exactly its
  // offset before another is given. The 0 from SetWalkTarget skips this test, so a new walk starts
  // at once.
  if (const uint8_t d = WalkDirection.load(); d != 0) {
    if (d > client_packets::Step::kLastType) return 0;
    const client_packets::Step::Offset step = client_packets::Step::OffsetOf(d);
    const WorldTile last = WalkLastPosition.Load();
    if (own.x - last.x != step.dx || own.y - last.y != step.dy) return 0;
  }
  WalkLastPosition.Store(own);
  const int8_t cursor = CursorImageIndex.load();
  if (cursor != 0 && cursor != ArrowCursorBase + 9) {
    int32_t x = 0, y = 0;
    MouseDevice::GetPosition(x, y);
    return static_cast<uint16_t>(Cursor::Direction(x, y));
  }
  const WorldTile target = WalkTarget.Load();
  const uint16_t d = DirectionTo(target.x - own.x, target.y - own.y);
  // On the target this stores 0, which leaves the next call no step to wait for.
  WalkDirection = static_cast<uint8_t>(d);
  return d;
}

void ClearPendingActions() {
  AttackPendingFlag = 0;
  UsePendingFlag = 0;
  ActionPendingFlag = 0;
  WalkToObjectFlag = 0;
}

void InstallGameWalking() {
  static GameWalkingHooks hooks;
  SetWalkingHooks(&hooks);
}

void ResetWalkingForTest() {
  WalkTarget.Store({});
  WalkStopFlag = 1;
  WalkDirection = 0;
  WalkLastPosition.Store({});
  TargetObjectId = 0;
  AttackTile.Store({});
  UseTile.Store({});
  ActionTile.Store({});
  ClearPendingActions();
  CtrlDownFlag = 0;
  CursorImageIndex = 0;
}
