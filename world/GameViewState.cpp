#include "world/GameViewState.h"

PendingStepRecord PendingStep;
std::atomic<int32_t> HoverObjectId{0};
std::atomic<int32_t> PressedObjectId{0};
std::atomic<int32_t> TalkPartnerId{0};
std::atomic<int16_t> TalkTextNextOffset{0};
CurrentTargetRecord CurrentTarget;
std::atomic<int32_t> EffectIdCounter{-10000};

void PendingStepPixelShift(int32_t& x, int32_t& y) {
  x = y = 0;
  if (PendingStep.active.load() == 0) return;
  x = -32 * PendingStep.dx.load();
  y = -16 * PendingStep.dy.load();
}
