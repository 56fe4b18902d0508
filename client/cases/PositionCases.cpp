#include "client/cases/PositionCases.h"

#include <algorithm>
#include <cstdlib>

#include "audio/GameSoundTable.h"
#include "client/cases/DrawingThreadControl.h"
#include "client/cases/PositionView.h"
#include "client/cases/ViewLocks.h"
#include "client/state/GameLoopState.h"
#include "client/state/WalkingHooks.h"
#include "core/ClientConfig.h"
#include "core/LanguageText.h"
#include "core/StatusIcons.h"
#include "core/ThreadControl.h"
#include "core/TimedMessage.h"
#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "net/MVNPacket.h"
#include "net/MVNPacketException.h"
#include "net/PacketCodec.h"
#include "net/SendToServer.h"
#include "platform/time/Clock.h"
#include "platform/time/WallClock.h"
#include "platform/window/Window.h"
#include "world/GameClock.h"
#include "world/GameViewState.h"
#include "world/Player.h"

Random LightningRandom(0, 0xFFFF, platform::WallClockSeconds());

namespace {

// The sites of the locks, for the thread time statistics.
constexpr int32_t kOwnLightTag = 88;
constexpr int32_t kOwnFacingTag = 87;
constexpr int32_t kOtherMoveTag = 89;
constexpr int32_t kOwnStepTag = 91;
constexpr int32_t kRebuildStoreTag = 92;
constexpr int32_t kRebuildSpawnTag = 93;
constexpr int32_t kRebuildTeleportTag = 78;
constexpr int32_t kRebuildScrollTag = 94;
constexpr int32_t kRebuildSwapTag = 81;
constexpr int32_t kRebuildFacingTag = 95;
constexpr int32_t kInViewTag = 96;
constexpr int32_t kAroundTag = 97;
constexpr int32_t kTeleportStoreTag = 10;
constexpr int32_t kTeleportRemoveTag = 11;
constexpr int32_t kTeleportSpawnTag = 13;
constexpr int32_t kTeleportTag = 9;
constexpr int32_t kTeleportScrollTag = 14;
constexpr int32_t kTeleportFadeTag = 12;
constexpr int32_t kForgetTargetTag = 15;
constexpr int32_t kLightningTag = 16;
constexpr int32_t kOwnAddedLightTag = 17;

constexpr int32_t kWorldEdge = 3072;
constexpr int32_t kLastWorld = 2;
constexpr int32_t kPositionErrorText = 98;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBeforeCloseMs = 2500;
constexpr uint32_t kScrollWaitMs = 10;
constexpr uint32_t kThunderDelayMs = 250;
// A move of more than this on an axis rebuilds the view.
constexpr int32_t kJumpTiles = 10;
// A target this far on an axis is out of range.
constexpr int32_t kTargetRangeTiles = 15;
// The view faces down after it is rebuilt.
constexpr uint8_t kRebuiltFacing = 2;

bool InWorld(int32_t x, int32_t y) {
  return x >= 0 && x <= kWorldEdge && y >= 0 && y <= kWorldEdge;
}

int32_t OneStep(int32_t d) {
  return std::clamp(d, -1, 1);
}

int8_t ViewShift(int32_t d) {
  return static_cast<int8_t>(std::clamp(d, -127, 127));
}

void AskForObjectsIfPending() {
  if (TheGameFlow().ObjectListRequestFlag.exchange(0) != 0) SendToServer(client_packets::Ready{});
}

// The target's overhead text goes, then the target itself.
void ForgetTarget(int32_t id) {
  {
    const ViewWorldLock world(kForgetTargetTag);
    ThePositionView().SetObjectTextOffset(id, 0);
  }
  CurrentTarget.Forget();
}

void StorePosition(int32_t x, int32_t y, int32_t world, int32_t tag) {
  const ViewWorldLock objects(tag);
  ThePlayer.x = static_cast<int16_t>(x);
  ThePlayer.y = static_cast<int16_t>(y);
  ThePlayer.world = static_cast<int16_t>(world);
}

// The lock sites of one placement of the view.
struct PlacementTags {
  int32_t spawn, teleport, scroll;
};

// The view placed at (x, y) of `world`, the objects in it shifted by
// (dx, dy). The fixed objects reach the tile map's occlusion, so each call
// takes the tile map's lock before the world lock.
void PlaceView(int32_t x, int32_t y, int32_t world, int32_t teleport, int8_t dx, int8_t dy,
               const PlacementTags& tags) {
  PositionView& view = ThePositionView();
  TheGameFlow().scroll.Restart();
  {
    const ViewTilesLock tiles(tags.spawn);
    const ViewWorldLock objects(0);
    view.SpawnFixedObjects();
  }
  {
    const ViewTilesLock tiles(tags.teleport);
    const ViewWorldLock objects(0);
    view.Teleport(x, y, world, teleport);
    // A step confirmed before the move belongs to the old view.
    PendingStep.active = 0;
  }
  const ViewTilesLock tiles(tags.scroll);
  const ViewWorldLock objects(0);
  view.ScrollView(dx, dy);
  view.SelectPlayerDrawing(1);
}

// The view built anew around (x, y) of `world` after a jump; (dx, dy) is
// the jump, by which the objects in view shift.
void RebuildView(int32_t x, int32_t y, int32_t world, int32_t dx, int32_t dy) {
  PositionView& view = ThePositionView();
  StorePosition(x, y, world, kRebuildStoreTag);
  TheGameFlow().TeleportPendingFlag = 0;
  PlaceView(x, y, world, 0, ViewShift(dx), ViewShift(dy),
            {kRebuildSpawnTag, kRebuildTeleportTag, kRebuildScrollTag});
  {
    const ViewTilesLock tiles(kRebuildSwapTag);
    view.SwapViewSurfaces();
  }
  const ViewWorldLock objects(kRebuildFacingTag);
  view.SetFacing(kRebuiltFacing);
}

// A one-tile scroll towards (x, y), left for the drawing thread as the
// pending step. A step still pending is not overwritten: the tile map then
// refuses the move.
void ScrollOneTile(int32_t x, int32_t y, int32_t tag, const int8_t* light) {
  PositionView& view = ThePositionView();
  const ViewTilesLock tiles(tag);
  const ViewWorldLock objects(0);
  if (light) ThePlayer.playerLight = *light;
  const int32_t fromX = ThePlayer.x, fromY = ThePlayer.y;
  view.SetFacing(static_cast<uint8_t>(view.Move(x, y)));
  const int32_t dx = ThePlayer.x - fromX, dy = ThePlayer.y - fromY;
  if (dx == 0 && dy == 0) return;
  PendingStep.dx = dx;
  PendingStep.dy = dy;
  PendingStep.active = 1;
}

void MoveOwn(const ObjectRecord& record, int32_t x, int32_t y) {
  ThePositionView().SelectMusic(1);
  const int32_t ownX = ThePlayer.x, ownY = ThePlayer.y;

  const TargetRecord target = CurrentTarget.Get();
  if (target.HasTile() && (std::abs(target.x - ownX) >= kTargetRangeTiles ||
                           std::abs(target.y - ownY) >= kTargetRangeTiles)) {
    SendToServer(client_packets::TargetOutOfRange{static_cast<uint32_t>(target.id),
                                                  static_cast<uint16_t>(target.x),
                                                  static_cast<uint16_t>(target.y)});
    ForgetTarget(target.id);
  }

  if (x == ownX && y == ownY) {
    TheWalkingHooks().CancelWalk("Cancel walk: same position");
    TheGameFlow().step.SetMayMoveFlag(1);
    return;
  }
  // The whole difference: a jump of 256 tiles is no short move.
  const int32_t dx = x - ownX, dy = y - ownY;
  if (std::abs(dx) > kJumpTiles || std::abs(dy) > kJumpTiles || WorldReadyFlag.load() == 0) {
    // Off screen no frame would draw a scroll.
    RebuildView(x, y, ThePlayer.world, dx, dy);
    return;
  }
  const int8_t light = static_cast<int8_t>(record.light);
  ScrollOneTile(ownX + OneStep(dx), ownY + OneStep(dy), kOwnLightTag, &light);
}

// The wait of packet 9 for the drawing thread to take the last step: only
// while the view is on screen and the thread draws (else no frame takes
// it), and not past quitting.
void WaitForTheLastScroll() {
  while (PendingStep.active.load() != 0 && WorldReadyFlag.load() != 0 &&
         TheDrawingThreadControl().DrawsFrames() && QuitFlag.load() == 0)
    platform::TheClock().Sleep(kScrollWaitMs);
}

void AnswerUnchangedPosition() {
  WalkingHooks& walking = TheWalkingHooks();
  if (TheGameFlow().PositionRequestPending.exchange(0) != 0) {
    // The maintenance thread's time-out request: walk on.
    if (walking.IsWalkDone() || TheGameFlow().step.MayMoveFlag() != 0) {
      TheGameFlow().step.Set(1, platform::NowMs());
      return;
    }
    const uint16_t direction = walking.GetWalkDirection();
    if (direction != 0) SendToServer(client_packets::Step{direction});
    TheGameFlow().step.SetLastStepTime(platform::NowMs());
    return;
  }
  // The step was refused.
  walking.ClearPendingActions();
  TheGameFlow().step.SetMayMoveFlag(1);
  walking.CancelWalk("Cancel walk: step refused");
}

}  // namespace

bool IsWorldPlace(uint16_t x, uint16_t y, uint16_t world) {
  const int32_t w = SignedWord(world);
  return InWorld(SignedWord(x), SignedWord(y)) && w >= 0 && w <= kLastWorld;
}

CaseEnd EndOnImpossiblePosition() {
  ShowTimedMessage(TheLanguageText.GetText(kPositionErrorText), kWhite, 0);
  platform::TheClock().Sleep(kBeforeCloseMs);
  platform::PostMessage(platform::MainWindow(), platform::WM_CLOSE, 0, 0);
  return CaseEnd::Untimed;
}

void AddObjectRecord(const ObjectRecord& r, int32_t tag) {
  if (static_cast<int32_t>(r.id) == ThePlayer.id) return;
  const ViewTilesLock tiles(tag);
  const ViewWorldLock objects(0);
  ThePositionView().AddObject(r, 0);
}

CaseEnd HandleObjectMoved(MVNPacket& packet) {
  return ApplyObjectMove(ReadPacket<game_packets::ObjectMoved>(packet).object);
}

CaseEnd ApplyObjectMove(const ObjectRecord& r) {
  const int32_t id = static_cast<int32_t>(r.id);
  const bool own = id == ThePlayer.id;
  if (own && TheGameFlow().TeleportPendingFlag.load() != 0) return CaseEnd::Timed;
  const int32_t x = SignedWord(r.x), y = SignedWord(r.y);
  if (!InWorld(x, y)) return EndOnImpossiblePosition();
  if (own) {
    MoveOwn(r, x, y);
    return CaseEnd::Timed;
  }
  const ViewTilesLock tiles(kOtherMoveTag);
  const ViewWorldLock objects(0);
  ThePositionView().MoveObject(r, 0, 0);
  return CaseEnd::Timed;
}

CaseEnd PlaceOwnObject(const ObjectRecord& r) {
  const int32_t x = SignedWord(r.x), y = SignedWord(r.y);
  if (!InWorld(x, y) || x != ThePlayer.x || y != ThePlayer.y) return ApplyObjectMove(r);
  const ViewWorldLock objects(kOwnAddedLightTag);
  ThePlayer.playerLight = static_cast<int8_t>(r.light);
  return CaseEnd::Timed;
}

CaseEnd HandleOwnPosition(MVNPacket& packet) {
  WaitForTheLastScroll();
  if (QuitFlag.load() != 0) return CaseEnd::Timed;
  const game_packets::OwnPosition at = ReadPacket<game_packets::OwnPosition>(packet);
  if (!IsWorldPlace(at.x, at.y, at.world)) return EndOnImpossiblePosition();
  const int32_t x = SignedWord(at.x), y = SignedWord(at.y);
  const int32_t world = SignedWord(at.world);

  const int32_t ownX = ThePlayer.x, ownY = ThePlayer.y;
  if (x == ownX && y == ownY && world == ThePlayer.world) {
    AnswerUnchangedPosition();
    return CaseEnd::Timed;
  }
  {
    const ViewWorldLock objects(kOwnFacingTag);
    ThePositionView().SetFacing(kRebuiltFacing);
  }
  const int32_t dx = x - ownX, dy = y - ownY;
  if (std::abs(dx) > kJumpTiles || std::abs(dy) > kJumpTiles || world != ThePlayer.world ||
      WorldReadyFlag.load() == 0) {
    RebuildView(x, y, world, dx, dy);
    return CaseEnd::Timed;
  }
  // A correction is cut to one step; the drawing thread asks again.
  if (std::abs(dx) > 1 || std::abs(dy) > 1) TheGameFlow().PositionReportPending = 1;
  ScrollOneTile(ownX + OneStep(dx), ownY + OneStep(dy), kOwnStepTag, nullptr);
  return CaseEnd::Timed;
}

CaseEnd HandleObjectsInView(MVNPacket& packet) {
  // Each record is added as it is read: a cut packet keeps the ones before.
  ReadPacketEach<game_packets::ObjectsInView>(
      packet, [](const ObjectRecord& r) { AddObjectRecord(r, kInViewTag); });
  AskForObjectsIfPending();
  return CaseEnd::Timed;
}

CaseEnd HandleObjectListPacket(MVNPacket& packet) {
  TheGameFlow().TeleportPendingFlag = 0;
  WorldReadyFlag = 1;
  try {
    ReadPacketEach<game_packets::ObjectsAround>(
        packet, [](const ObjectRecord& r) { AddObjectRecord(r, kAroundTag); });
  } catch (const MVNPacketException&) {
    // Short: what was read stays, and the music waits.
    return CaseEnd::Timed;
  }
  ThePositionView().ResumeMusic();
  return CaseEnd::Timed;
}

CaseEnd RepeatObjectRequest(MVNPacket&) {
  AskForObjectsIfPending();
  return CaseEnd::Timed;
}

CaseEnd HandleTeleportPacket(MVNPacket& packet) {
  PositionView& view = ThePositionView();
  view.ResetMusic();
  // The objects of the last entry or teleport have not arrived.
  if (WorldReadyFlag.load() == 0) return CaseEnd::Timed;
  // Read first: a short packet leaves no teleport waiting for objects never asked for.
  const game_packets::Teleport to = ReadPacket<game_packets::Teleport>(packet);
  TheGameFlow().TeleportPendingFlag = 1;
  if (!IsWorldPlace(to.x, to.y, to.world)) return EndOnImpossiblePosition();
  const int32_t x = SignedWord(to.x), y = SignedWord(to.y);
  const int32_t world = SignedWord(to.world);

  TheWalkingHooks().CancelWalk("Cancel walk: teleport");
  StorePosition(x, y, world, kTeleportStoreTag);
  view.FadeOut();
  {
    const ViewWorldLock objects(kTeleportRemoveTag);
    view.RemoveAll();
  }
  view.SetRedrawFlag();
  // No shift: the light and the fixed objects in range again.
  PlaceView(x, y, world, 1, 0, 0, {kTeleportSpawnTag, kTeleportTag, kTeleportScrollTag});
  {
    const ViewTilesLock tiles(kTeleportFadeTag);
    view.StartFadeIn();
    view.UpdateLight(0, 0, 0, "Teleport", 100);
    view.SwapViewSurfaces();
  }
  view.SelectMusic(0);
  TheGameFlow().ObjectListRequestFlag = 1;
  SendToServer(client_packets::Ready{});
  return CaseEnd::Timed;
}

CaseEnd HandleForgetTarget(MVNPacket&) {
  const TargetRecord target = CurrentTarget.Get();
  CurrentTarget.SetTile(0, 0);
  ForgetTarget(target.id);
  return CaseEnd::Timed;
}

CaseEnd HandleTimeOfDay(MVNPacket& packet) {
  TheGameClock.SetTime(ReadPacket<game_packets::TimeOfDay>(packet).time);
  return CaseEnd::Timed;
}

CaseEnd HandleLightning(MVNPacket&) {
  PositionView& view = ThePositionView();
  {
    const ViewWorldLock objects(kLightningTag);
    // Until the next entry: the game-view mouse ignores clicks meanwhile.
    ThePlayer.dead = 1;
    view.UpdateLight(1, 0, 0, "Lightning", 100);
  }
  platform::TheClock().Sleep(kThunderDelayMs);
  const size_t sound = LightningRandom.Draw() % 2 == 0 ? kAlertSoundId : kFreezeSoundId;
  const int32_t volume = TheClientConfig.SoundVolume.load();
  view.SetSoundVolume(sound, volume);
  if (volume != 0) view.PlaySound(sound);
  return CaseEnd::Timed;
}
