/*
 * Works out the next step of a walk from the player's own tile and the shared course.
 * SetWalkTarget starts a course, GetWalkDirection is then asked for each step, and IsWalkDone
 * tells when to end. The own tile is read under the world lock first and the walk's mutex is taken
 * afterwards, so the two are not held together.
 */
#include "client/state/Walk.h"

#include <string>

#include "input/Cursor.h"
#include "input/MouseDevice.h"
#include "net/ClientPackets.h"
#include "platform/process/DebugOutput.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace {

// One step nearer `to`.
int16_t Toward(int16_t from, int16_t to) {
  return from < to   ? static_cast<int16_t>(from + 1)
         : from > to ? static_cast<int16_t>(from - 1)
                     : from;
}

// The direction of a target (dx, dy) tiles away, 0 on it.
uint16_t DirectionTo(int32_t dx, int32_t dy) {
  // y grows downwards, so a negative dy is up. Only the signs count: (3, -1) gives 2, up-right,
  // just as (1, -1) does.
  if (dx == 0) return dy < 0 ? 1 : dy > 0 ? 5 : 0;
  if (dx > 0) return dy < 0 ? 2 : dy > 0 ? 4 : 3;
  return dy < 0 ? 8 : dy > 0 ? 6 : 7;
}

}  // namespace

std::optional<WorldTile> PendingAction::Take() {
  // Clears the flag and fetches the old word in one step, so of two takers only one gets the tile.
  const uint64_t w = word_.fetch_and(0xFFFFFFFFu);
  if ((w >> 32) == 0) return std::nullopt;
  return AtomicTile::Unpack(static_cast<uint32_t>(w));
}

void PendingAction::MoveIfPending(WorldTile tile) {
  uint64_t w = word_.load();
  do {
    if ((w >> 32) == 0) return;
  } while (!word_.compare_exchange_weak(w, uint64_t(1) << 32 | AtomicTile::Pack(tile)));
}

WorldTile OwnPosition() {
  // The packet thread moves the player under the world lock.
  TheVisualObjectList.Lock(0);
  const WorldTile own{ThePlayer.x, ThePlayer.y};
  TheVisualObjectList.Unlock(0);
  return own;
}

WalkCourse Walk::Course() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return course_;
}

void Walk::SetWalkTarget(int32_t x, int32_t y) {
  const WorldTile own = OwnPosition();
  const std::lock_guard<std::mutex> lock(mutex_);
  // Clears the stop flag, and with direction 0 the first GetWalkDirection has no earlier step to
  // wait for.
  course_ = {{static_cast<int16_t>(x), static_cast<int16_t>(y)}, 0, 0, own};
}

void Walk::ShortenWalkTarget() {
  const WorldTile own = OwnPosition();
  const std::lock_guard<std::mutex> lock(mutex_);
  WorldTile& target = course_.WalkTarget;
  // With the target at (10, 5) and the own tile at (7, 5) it becomes (9, 5).
  target = {Toward(target.x, own.x), Toward(target.y, own.y)};
}

bool Walk::IsWalkDone() const {
  const WorldTile own = OwnPosition();
  const std::lock_guard<std::mutex> lock(mutex_);
  return course_.WalkStopFlag != 0 || own == course_.WalkTarget;
}

void Walk::CancelWalk(std::string_view trace) {
  platform::OutputDebugText(std::string(trace) + "\r\n");
  const std::lock_guard<std::mutex> lock(mutex_);
  course_.WalkStopFlag = 1;
}

uint16_t Walk::GetWalkDirection() {
  const WorldTile own = OwnPosition();
  const std::lock_guard<std::mutex> lock(mutex_);
  if (course_.WalkStopFlag != 0) return 0;
  if (const uint8_t d = course_.WalkDirection; d != 0) {
    // Checked before OffsetOf, which is asked only about directions up to kLastType.
    if (d > client_packets::Step::kLastType) return 0;
    const client_packets::Step::Offset step = client_packets::Step::OffsetOf(d);
    const WorldTile last = course_.WalkLastPosition;
    // The last step must show exactly: given at (10, 10) with an offset of (1, 0), it yields 0
    // until the own tile is (11, 10).
    if (own.x - last.x != step.dx || own.y - last.y != step.dy) return 0;
  }
  // From here on, asking again before the player has moved finds no offset and gives 0.
  course_.WalkLastPosition = own;
  const int8_t cursor = CursorImageIndex.load();
  // With these two cursor images the target decides; with others the mouse does, and its direction
  // is not stored in WalkDirection.
  if (cursor != 0 && cursor != ArrowCursorBase + 9) {
    int32_t x = 0, y = 0;
    MouseDevice::GetPosition(x, y);
    return static_cast<uint16_t>(Cursor::Direction(x, y));
  }
  const WorldTile target = course_.WalkTarget;
  const uint16_t d = DirectionTo(target.x - own.x, target.y - own.y);
  // On the target d is 0, so the next call skips the check of the last step.
  course_.WalkDirection = static_cast<uint8_t>(d);
  return d;
}

void Walk::ClearPendingActions() {
  attack.Clear();
  use.Clear();
  action.Clear();
  objectWalk.Stop();
}

void Walk::ResetForTest() {
  // A default course has WalkStopFlag 1, so there is no walk after the reset.
  SetCourseForTest({});
  objectWalk.ResetForTest();
  attack.ResetForTest();
  use.ResetForTest();
  action.ResetForTest();
  CtrlDownFlag = 0;
}

void Walk::SetCourseForTest(const WalkCourse& course) {
  const std::lock_guard<std::mutex> lock(mutex_);
  course_ = course;
}
