#include "world/GameViewState.h"

PendingStepRecord PendingStep;
std::atomic<int32_t> HoverObjectId{0};
std::atomic<int32_t> PressedObjectId{0};
std::atomic<int32_t> TalkPartnerId{0};
std::atomic<int16_t> TalkTextNextOffset{0};
std::atomic<int32_t> EffectIdCounter{-10000};
