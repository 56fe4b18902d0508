/*
 * Defines the game's shared flags, times and texts with their start values. Each is an object of
 * its own, so each load or store stands alone and no lock groups them.
 */
#include "client/state/GameState.h"

std::atomic<uint8_t> MayMoveFlag{0};
std::atomic<uint8_t> PositionRequestPending{0};
std::atomic<uint32_t> LastStepTime{0};
std::atomic<uint8_t> PositionReportPending{0};
std::atomic<uint8_t> TeleportPendingFlag{0};
std::atomic<uint8_t> ObjectListRequestFlag{0};
std::atomic<uint8_t> AwaitingWorldFlag{0};
std::atomic<uint8_t> InGameFlag{0};
std::atomic<uint8_t> RebuildGridsPending{0};
std::atomic<uint8_t> LevelUpFlag{0};
std::atomic<uint32_t> LevelUpTime{0};
// Starts at 1, unlike the other flags, so the reset below must also put it back to 1.
std::atomic<uint8_t> WelcomePagePending{1};
std::atomic<int32_t> ScreenMode{0};
std::atomic<uint8_t> ReturnToMenuFlag{0};
std::atomic<int32_t> ScrollFramesLeft{0};
std::atomic<uint8_t> ScrollingFlag{0};
std::atomic<uint8_t> ObjectScrollOffsetFlag{0};
std::atomic<uint8_t> StepTimeoutIconPending{0};
std::atomic<int32_t> BoxTookKeyFlag{0};
PublishedText EnterName;
PublishedText ChatLine;

// Stores the values one after another, so a thread that reads meanwhile can see old and new ones
// mixed.
void ResetGameStateForTest() {
  MayMoveFlag = 0;
  PositionRequestPending = 0;
  LastStepTime = 0;
  PositionReportPending = 0;
  TeleportPendingFlag = 0;
  ObjectListRequestFlag = 0;
  AwaitingWorldFlag = 0;
  InGameFlag = 0;
  RebuildGridsPending = 0;
  LevelUpFlag = 0;
  LevelUpTime = 0;
  WelcomePagePending = 1;
  ScreenMode = 0;
  ReturnToMenuFlag = 0;
  ScrollFramesLeft = 0;
  ScrollingFlag = 0;
  ObjectScrollOffsetFlag = 0;
  StepTimeoutIconPending = 0;
  BoxTookKeyFlag = 0;
  // After Free, Get() gives null, not an empty text, as before the first Publish.
  EnterName.Free();
  ChatLine.Free();
}
