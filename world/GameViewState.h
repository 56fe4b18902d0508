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

// Where the object the player selected last stood, and when it was selected
// (milliseconds of the clock); its id is TalkPartnerId. x = y = 0: none.
struct TargetPlace {
  int16_t x = 0;
  int16_t y = 0;
  uint32_t selectedAt = 0;
};
// The place, read and written whole: the game-view mouse and the position
// handlers write it, the chat line and the merchant and trainer boxes read it.
class CurrentTargetRecord {
 public:
  TargetPlace Get() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return place_;
  }
  void Set(const TargetPlace& place) {
    const std::lock_guard<std::mutex> guard(lock_);
    place_ = place;
  }

 private:
  mutable std::mutex lock_;
  TargetPlace place_;
};
extern CurrentTargetRecord CurrentTarget;

// Ids of the client's own effect objects: counts down from -10000, one per effect.
extern std::atomic<int32_t> EffectIdCounter;
