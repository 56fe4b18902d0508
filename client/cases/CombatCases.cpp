#include "client/cases/CombatCases.h"

#include <array>
#include <string>

#include "client/cases/PositionView.h"
#include "client/cases/ViewLocks.h"
#include "core/LanguageText.h"
#include "core/TimedMessage.h"
#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "net/SendToServer.h"
#include "world/Facing.h"
#include "world/GameViewState.h"
#include "world/ObjectCatalogue.h"
#include "world/Player.h"

namespace {

// The sites of the locks, for the thread time statistics.
constexpr int32_t kEventTag = 130;
constexpr int32_t kAskTag = 131;
constexpr int32_t kBlowMoveTag = 132;
constexpr int32_t kOwnBlowTag = 133;
constexpr int32_t kOwnBlowFacingTag = 134;
constexpr int32_t kOtherBlowTag = 135;
constexpr int32_t kEffectTag = 136;

constexpr uint16_t kEventNothing = 68;
constexpr uint16_t kEventStruck = 24;
constexpr uint16_t kEventVanished = 11;
constexpr uint16_t kShortLivedShift = 5000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int8_t kStatusUnchanged = -1;
// What an effect object is added and moved with: its status, and the class
// request of a move (an added one takes its class from its type).
constexpr uint8_t kEffectStatus = 100;
constexpr uint8_t kAddedEffectKind = 0;
constexpr uint8_t kEffectKind = 100;

struct Projectile {
  uint16_t effect;
  uint16_t impact;
};
constexpr std::array<Projectile, 6> kProjectiles = {{{30002, 30016},
                                                     {30014, 30009},
                                                     {30017, 30010},
                                                     {30023, 30022},
                                                     {30024, 30026},
                                                     {30025, 30021}}};

// A creature or a character but the two player figures.
bool TakesShortLivedType(uint16_t type) {
  const bool figure = (type >= 10000 && type <= 15000) || (type >= 20000 && type <= 25000);
  return figure && type != 10011 && type != 10012;
}

bool IsOwn(int32_t id) {
  return id == ThePlayer.id;
}

void Show(const std::string& text, uint32_t colour) {
  ShowTimedMessage(text, colour, 0);
}

struct Place {
  int32_t x = 0;
  int32_t y = 0;
};

Place PlayerPlace() {
  return {ThePlayer.x, ThePlayer.y};
}

// One of the client's own effect objects at a place.
ObjectRecord EffectAt(int32_t id, uint16_t type, Place at, uint8_t kind) {
  ObjectRecord effect;
  effect.x = static_cast<uint16_t>(at.x);
  effect.y = static_cast<uint16_t>(at.y);
  effect.wireType = effect.type = type;
  effect.id = static_cast<uint32_t>(id);
  effect.kind = kind;
  effect.status = kEffectStatus;
  return effect;
}

// The own figure turns toward the object's tile; on the player's own tile,
// or for an object not in view, it keeps its facing.
void FaceObjectTile(PositionView& view, int32_t id) {
  int32_t tx = 0, ty = 0;
  (void)view.GetObjectTile(id, tx, ty);  // unknown: stays at 0, 0
  if (tx == 0 && ty == 0) return;
  view.SetOwnFacing(static_cast<uint8_t>(Facing::OfSigns(tx, ty)));
}

// Asks the server for a side of a blow the world list lacks (not the player).
void AskIfUnknown(PositionView& view, int32_t id, uint16_t x, uint16_t y) {
  if (IsOwn(id) || view.HasObject(id)) return;
  SendToServer(client_packets::UnknownCombatant{static_cast<uint32_t>(id), x, y});
}

// A side of a blow where the blow puts it, its status kept; without a type,
// an object not in view is not added.
ObjectRecord BlowSide(int32_t id, uint16_t x, uint16_t y) {
  ObjectRecord side;
  side.x = x;
  side.y = y;
  side.id = static_cast<uint32_t>(id);
  side.status = static_cast<uint8_t>(kStatusUnchanged);
  return side;
}

void MoveSides(PositionView& view, int32_t attacker, int32_t defender,
               const game_packets::BlowPositions& at) {
  const ViewWorldLock objects(kBlowMoveTag);
  view.MoveObject(BlowSide(attacker, at.attackerX, at.attackerY), 0, 0);
  view.MoveObject(BlowSide(defender, at.defenderX, at.defenderY), 0, 0);
}

// Where an object stands in the world: the player's place for the own id,
// its tile from the player's for one in view, else `fallback`.
Place PlaceOf(PositionView& view, int32_t id, Place fallback) {
  if (IsOwn(id)) return PlayerPlace();
  int32_t tx = 0, ty = 0;
  if (!view.GetObjectTile(id, tx, ty)) return fallback;
  return {tx + ThePlayer.x, ty + ThePlayer.y};
}

void StruckByThePlayer(PositionView& view, int32_t id) {
  bool shortLived = false;
  {
    const ViewTilesLock tiles(kEventTag);
    const ViewWorldLock objects(0);
    if (!view.IsPlainObject(id) || view.IsObjectFinished(id)) return;
    view.AddSwingEffect(id, 0);
    view.StartOwnStrike(true);
    FaceObjectTile(view, id);
    if (!view.CountHit(id, true)) return;
    const uint16_t type = view.GetObjectType(id);
    shortLived = TakesShortLivedType(type);
    if (shortLived)
      view.SetObjectType(id, static_cast<uint16_t>(type + kShortLivedShift));
    else if (view.IsPlainObject(id) && !view.IsObjectFinished(id))
      (void)view.CountHit(id, false);  // the third hit removes it; no answer to take
  }
  // The message list is locked after the world's, never inside it.
  if (shortLived) Show(TheLanguageText.GetText(kShortLivedText), kCombatTextColour);
}

void Vanished(PositionView& view, int32_t id) {
  {
    const ViewTilesLock tiles(kEventTag);
    const ViewWorldLock objects(0);
    if (!view.HasObject(id)) return;
    view.RemoveObject(id);
  }
  Show(TheLanguageText.GetText(kVanishedText), kCombatTextColour);
}

void Hit(PositionView& view, int32_t id) {
  const ViewTilesLock tiles(kEventTag);
  const ViewWorldLock objects(0);
  if (view.IsPlainObject(id) && !view.IsObjectFinished(id))
    (void)view.CountHit(id, false);  // not asking: the answer is always false
}

}  // namespace

uint16_t ProjectileImpact(uint16_t effect) {
  for (const Projectile& p : kProjectiles)
    if (p.effect == effect) return p.impact;
  return 0;
}

CaseEnd HandleObjectEvent(MVNPacket& packet) {
  const auto event = ReadPacket<game_packets::ObjectEvent>(packet);
  PositionView& view = ThePositionView();
  const int32_t id = static_cast<int32_t>(event.id);
  switch (event.value) {
    case kEventNothing:
      break;
    case kEventStruck:
      StruckByThePlayer(view, id);
      break;
    case kEventVanished:
      Vanished(view, id);
      break;
    default:
      Hit(view, id);
  }
  return CaseEnd::Timed;
}

CaseEnd HandleMeleeBlow(MVNPacket& packet) {
  const auto blow =
      TracedStep("HandleMeleeBlow", [&] { return ReadPacket<game_packets::MeleeBlow>(packet); });
  PositionView& view = ThePositionView();
  const int32_t attacker = static_cast<int32_t>(blow.attackerId);
  const int32_t defender = static_cast<int32_t>(blow.defenderId);
  const int8_t status = static_cast<int8_t>(blow.defenderStatus);
  {
    const ViewWorldLock objects(kAskTag);
    AskIfUnknown(view, attacker, blow.at.attackerX, blow.at.attackerY);
    AskIfUnknown(view, defender, blow.at.defenderX, blow.at.defenderY);
  }
  MoveSides(view, attacker, defender, blow.at);
  if (!IsOwn(attacker)) {
    const ViewWorldLock objects(kOtherBlowTag);
    view.QueueAction(attacker, defender, 1, true, status);
    return CaseEnd::Timed;
  }
  TracedStep("HandleMeleeBlow own", [&] {
    {
      const ViewWorldLock objects(kOwnBlowTag);
      view.AddSwingEffect(defender, status);
      view.StartOwnStrike(true);
    }
    // The facing is written under the lock the drawing reads it under.
    const ViewWorldLock objects(kOwnBlowFacingTag);
    FaceObjectTile(view, defender);
  });
  return CaseEnd::Timed;
}

CaseEnd HandleRangedBlow(MVNPacket& packet) {
  const auto blow = ReadPacket<game_packets::RangedBlow>(packet);
  PositionView& view = ThePositionView();
  const int32_t attacker = static_cast<int32_t>(blow.attackerId);
  const int32_t defender = static_cast<int32_t>(blow.defenderId);
  {
    const ViewWorldLock objects(kAskTag);
    AskIfUnknown(view, attacker, blow.at.attackerX, blow.at.attackerY);
    if (defender != 0) AskIfUnknown(view, defender, blow.at.defenderX, blow.at.defenderY);
  }
  if (defender == 0) Show(kMissedDefenderText, kWhite);
  MoveSides(view, attacker, defender, blow.at);
  if (!IsOwn(attacker)) {
    const ViewWorldLock objects(kOtherBlowTag);
    view.QueueAction(attacker, defender, 1, false, kStatusUnchanged);
    return CaseEnd::Timed;
  }
  const ViewWorldLock objects(kOwnBlowTag);
  view.AddSwingEffect(0, 0);
  view.StartOwnStrike(false);
  if (defender != 0) FaceObjectTile(view, defender);
  return CaseEnd::Timed;
}

CaseEnd HandleSkillResult(MVNPacket& packet) {
  (void)ReadPacket<game_packets::SkillResult>(packet);  // the boxes learn of skills by 39
  return CaseEnd::Timed;
}

CaseEnd HandleSpellEffect(MVNPacket& packet) {
  const auto cast = ReadPacket<game_packets::SpellEffect>(packet);
  PositionView& view = ThePositionView();
  const uint16_t effect = cast.effect;
  const int32_t caster = static_cast<int32_t>(cast.casterId);
  int32_t target = static_cast<int32_t>(cast.targetId);
  const Place spot{cast.x, cast.y}, second{cast.x2, cast.y2};

  const ViewTilesLock tiles(kEffectTag);
  const ViewWorldLock objects(0);
  const int32_t id = EffectIdCounter.load();
  const uint16_t impact = ProjectileImpact(effect);
  if (ObjectCatalogue::IsEffectType(effect) && impact == 0) {
    // On a unit or on a spot: it stays where it is placed.
    if (target == 0 && spot.x == 0 && spot.y == 0 && caster != 0) target = caster;
    const Place at = target != 0 ? PlaceOf(view, target, spot) : spot;
    view.AddObject(EffectAt(id, effect, at, kAddedEffectKind), target);
  } else if (impact != 0) {
    const Place to = target != 0 ? PlaceOf(view, target, spot) : spot;
    Place from = second;
    int32_t tx = 0, ty = 0;
    if (IsOwn(caster)) {
      from = PlayerPlace();
      view.SetOwnFacing(
          static_cast<uint8_t>(Facing::OfSector(3 * (to.x - from.x), 2 * (to.y - from.y))));
    } else if (view.GetObjectTile(caster, tx, ty)) {
      from = {tx + ThePlayer.x, ty + ThePlayer.y};
      (void)view.FaceObject(caster, target, true);  // stored on the caster
    }
    view.AddObject(EffectAt(id, effect, from, kAddedEffectKind), 0);
    if (to.x != 0 && to.y != 0) view.MoveObject(EffectAt(id, effect, to, kEffectKind), 1, impact);
  } else {
    view.AddObject(EffectAt(id, effect, second, kAddedEffectKind), 0);
    if (spot.x != 0 && spot.y != 0) view.MoveObject(EffectAt(id, effect, spot, kEffectKind), 1, 0);
  }
  --EffectIdCounter;
  return CaseEnd::Timed;
}
