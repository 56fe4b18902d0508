#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

// The walking code's last step whose view scroll the drawing thread has not
// applied yet. While it is active the player's position is already the new
// tile; objects added meanwhile are placed relative to the view as it is.
struct PendingStepRecord {
  std::atomic<int32_t> active{0};  // 0: none
  std::atomic<int32_t> dx{0};      // -1, 0 or 1
  std::atomic<int32_t> dy{0};
};
extern PendingStepRecord PendingStep;

// The pixels that put an object where the view still shows its tile while a
// step is pending (32 against a column, 16 against a row); else 0, 0.
void PendingStepPixelShift(int32_t& x, int32_t& y);

// What the game-view mouse handling and the draw pass share about the objects
// in view: the id under the mouse (0 none), the id under the mouse when a
// button went down, the character whose speech the player pages and where
// that speech continues.
extern std::atomic<int32_t> HoverObjectId;
extern std::atomic<int32_t> PressedObjectId;
extern std::atomic<int32_t> TalkPartnerId;
extern std::atomic<int16_t> TalkTextNextOffset;

// The object the player talks to (selected with the mouse or the chat line):
// its id and text position are TalkPartnerId and TalkTextNextOffset, which
// the draw pass keeps where the shown speech ends; beside them the world
// tile it stood on when selected (0, 0: none) and the time of the selection.
struct TargetRecord {
  int32_t id = 0;
  int16_t textPosition = 0;
  int32_t x = 0;
  int32_t y = 0;
  uint32_t selectedMs = 0;
  bool HasTile() const { return x != 0 || y != 0; }
};
class CurrentTargetRecord {
 public:
  TargetRecord Get() const;
  // A new target: its id, its tile and the time; its speech starts again.
  void Select(int32_t id, int32_t x, int32_t y, uint32_t nowMs);
  void SetTile(int32_t x, int32_t y);
  // No target: id, text position and tile 0 (the time stays).
  void Forget();

 private:
  mutable std::mutex mutex_;
  int32_t x_ = 0;
  int32_t y_ = 0;
  uint32_t selectedMs_ = 0;
};
extern CurrentTargetRecord CurrentTarget;

// Ids of the client's own effect objects: counts down from -10000, one per effect.
extern std::atomic<int32_t> EffectIdCounter;
