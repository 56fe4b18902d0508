/*
 * Holds what the mouse handling, the draw pass and the walking code share about the view. The id
 * and speech offset of the selected character are atomics of their own, but selecting and
 * forgetting change them under the same mutex as the tile, so that they stay in step.
 */
#include "world/GameViewState.h"

PendingStepRecord PendingStep;
std::atomic<int32_t> HoverObjectId{0};
std::atomic<int32_t> PressedObjectId{0};
std::atomic<int32_t> TalkPartnerId{0};
std::atomic<int16_t> TalkTextNextOffset{0};
CurrentTargetRecord CurrentTarget;
std::atomic<int32_t> EffectIdCounter{-10000};

TargetRecord CurrentTargetRecord::Get() const {
  const std::lock_guard<std::mutex> guard(mutex_);
  return {TalkPartnerId.load(), TalkTextNextOffset.load(), x_, y_, selectedMs_};
}

void CurrentTargetRecord::Select(int32_t id, int32_t x, int32_t y, uint32_t nowMs) {
  const std::lock_guard<std::mutex> guard(mutex_);
  TalkPartnerId = id;
  TalkTextNextOffset = 0;
  x_ = x;
  y_ = y;
  selectedMs_ = nowMs;
}

void CurrentTargetRecord::SetTile(int32_t x, int32_t y) {
  const std::lock_guard<std::mutex> guard(mutex_);
  x_ = x;
  y_ = y;
}

void CurrentTargetRecord::Forget() {
  const std::lock_guard<std::mutex> guard(mutex_);
  TalkPartnerId = 0;
  TalkTextNextOffset = 0;
  x_ = y_ = 0;
}

// The shift runs against the step: dx = 1 and dy = -1 give x = -32 and y = 16.
void PendingStepPixelShift(int32_t& x, int32_t& y) {
  x = y = 0;
  if (PendingStep.active.load() == 0) return;
  x = -32 * PendingStep.dx.load();
  y = -16 * PendingStep.dy.load();
}
