/*
 * Changes the game's shared flags and packed words. A change that depends on a word's old value is
 * retried by compare-and-swap until no other thread came between, so the neighbouring bits are not
 * lost.
 */
#include "client/state/GameFlow.h"

#include "platform/time/Clock.h"

namespace {

// Must match Word(): the flag sits in bit 32, just above the 32 bits of the time.
constexpr uint64_t kMayMoveBit = uint64_t(1) << 32;

}  // namespace

void StepHandOver::SetMayMoveFlag(uint8_t flag) {
  if (flag != 0)
    word_.fetch_or(kMayMoveBit);
  else
    word_.fetch_and(~kMayMoveBit);
}

void StepHandOver::SetLastStepTime(uint32_t ms) {
  // A failed exchange reloads w, so a flag changed meanwhile is carried over.
  uint64_t w = word_.load();
  while (!word_.compare_exchange_weak(w, Word(Flag(w), ms))) {
  }
}

bool StepHandOver::TakeMayMoveFlag() {
  // fetch_and returns the word as it was before, so only the caller that cleared the bit gets
  // true.
  return (word_.fetch_and(~kMayMoveBit) & kMayMoveBit) != 0;
}

bool StepHandOver::StampIfOverdue(uint32_t nowMs, uint32_t timeoutMs) {
  uint64_t w = word_.load();
  do {
    // Tested again after each failed exchange, so a flag set meanwhile ends in false and keeps its
    // time.
    if (Flag(w) != 0 || !platform::HasElapsed(nowMs, Time(w), timeoutMs)) return false;
  } while (!word_.compare_exchange_weak(w, Word(0, nowMs)));
  return true;
}

void LevelUpNotice::ExpireAfter(uint32_t nowMs, uint32_t shownMs) {
  uint64_t w = word_.load();
  do {
    if ((w >> 32) == 0 || !platform::HasElapsed(nowMs, static_cast<uint32_t>(w), shownMs)) return;
  } while (!word_.compare_exchange_weak(w, w & 0xFFFFFFFFu));
}

void ViewScroll::Start(int32_t frames) {
  const uint32_t count = static_cast<uint32_t>(frames) & kFrames;
  uint32_t w = word_.load();
  while (!word_.compare_exchange_weak(w, (w & kObjectOffset) | kScrolling | count)) {
  }
}

void ViewScroll::CountFrame() {
  uint32_t w = word_.load();
  uint32_t next = 0;
  do {
    uint32_t frames = w & kFrames;
    if (frames > 0) --frames;
    next = (w & ~kFrames) | frames;
    // After Start(2) the first count leaves 1 and still scrolls, the second leaves 0 and clears
    // kScrolling. After Restart() the first count already clears it.
    if (frames == 0) next &= ~kScrolling;
  } while (!word_.compare_exchange_weak(w, next));
}

void GameFlow::AwaitWorld(const std::string& name) {
  EnterName.Publish(name);
  AwaitingWorldFlag = 1;
}

void GameFlow::AskReturnToMenu(int32_t firstScreen) {
  ScreenMode = firstScreen;
  ReturnToMenuFlag = 1;
}

void GameFlow::ResetForTest() {
  step.Set(0, 0);
  PositionRequestPending = 0;
  PositionReportPending = 0;
  TeleportPendingFlag = 0;
  ObjectListRequestFlag = 0;
  AwaitingWorldFlag = 0;
  EnterName.Free();
  InGameFlag = 0;
  RebuildGridsPending = 0;
  levelUp.ResetForTest();
  WelcomePagePending = 1;
  ScreenMode = 0;
  ReturnToMenuFlag = 0;
  scroll.Stop();
  StepTimeoutIconPending = 0;
  BoxTookKeyFlag = 0;
  ChatLine.Free();
}
