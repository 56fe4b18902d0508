/*
 * Carries the server's news about single objects into ThePositionView. Each handler decodes its
 * record before it takes a lock, so a short packet throws with the view unchanged. The view calls
 * made here run under a ViewWorldLock, whose tag names the site for the time statistics. Where the
 * player's own figure follows other rules, IsOwn picks the branch.
 */
#include "client/cases/ObjectCases.h"

#include <string>

#include "client/cases/PositionCases.h"
#include "client/cases/PositionView.h"
#include "client/cases/ViewLocks.h"
#include "net/GamePackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "platform/time/Clock.h"
#include "world/Facing.h"
#include "world/Player.h"

namespace {

// The sites of the locks, for the thread time statistics.
constexpr int32_t kRemoveTag = 120;
constexpr int32_t kTypeTag = 121;
constexpr int32_t kSpeakerFacingTag = 122;
constexpr int32_t kSpeechTag = 123;
constexpr int32_t kTextOffsetTag = 124;
constexpr int32_t kNameTag = 125;
constexpr int32_t kAppearanceTag = 126;
constexpr int32_t kLightTag = 127;
constexpr int32_t kAddedTag = 128;

// The figure whose speech always faces down.
constexpr uint16_t kFacingDownSpeaker = 20028;
constexpr uint8_t kFacingDown = 2;

// Packet ids are unsigned and the player's is signed; the cast compares the same 32 bits, so
// 0xFFFFFFFF matches a player id of -1.
bool IsOwn(uint32_t id) {
  return static_cast<int32_t>(id) == ThePlayer.id;
}

}  // namespace

CaseEnd HandleRemoveObject(MVNPacket& packet) {
  const auto removed = ReadPacket<game_packets::RemoveObject>(packet);
  // The own id leaves before the lock, as there is nothing to change for it.
  if (IsOwn(removed.id)) return CaseEnd::Timed;
  const ViewWorldLock objects(kRemoveTag);
  ThePositionView().RemoveObject(static_cast<int32_t>(removed.id));
  return CaseEnd::Timed;
}

CaseEnd HandleChangeObjectType(MVNPacket& packet) {
  const auto changed = ReadPacket<game_packets::ChangeObjectType>(packet);
  PositionView& view = ThePositionView();
  // Tile map first, then world: swapping the two lines would reverse the lock order of these cases
  // and could deadlock with a thread that keeps it. Destruction runs backwards, so the world lock
  // is given back first.
  const ViewTilesLock tiles(kTypeTag);
  const ViewWorldLock objects(0);
  if (IsOwn(changed.id))
    view.SetPlayerType(changed.type);
  else
    view.SetObjectType(static_cast<int32_t>(changed.id), changed.type);
  return CaseEnd::Timed;
}

CaseEnd HandleSpeechPacket(MVNPacket& packet) {
  return TracedStep("HandleSpeechPacket", [&] {
    const auto speech = ReadPacket<game_packets::Speech>(packet);
    PositionView& view = ThePositionView();
    const int32_t id = static_cast<int32_t>(speech.id);
    uint8_t facing = speech.facing;
    {
      // This hold ends with the block, before the lock is taken again below. Only the facing
      // leaves it, so nothing carried over points into the world list.
      const ViewWorldLock objects(kSpeakerFacingTag);
      if (id == view.FindIdByType(kFacingDownSpeaker)) facing = kFacingDown;
    }
    // Nothing has been written yet at this point, so a text already showing stays.
    if (speech.text.empty()) return CaseEnd::Timed;
    const ViewWorldLock objects(kSpeechTag);
    if (IsOwn(speech.id)) {
      view.SetOwnText(speech.text, platform::NowMs());
      // As another's turn: only a real direction (0 keeps the facing).
      if (Facing::IsValid(facing)) view.SetOwnFacing(facing);
    } else {
      view.SetObjectText(id, speech.text, kSpeechColour, facing);
    }
    return CaseEnd::Timed;
  });
}

CaseEnd HandleTextOffset(MVNPacket& packet) {
  // Only the decoding is traced under this name; an exception from the view call below passes
  // without that line, unlike in HandleSpeechPacket.
  const auto offset =
      TracedStep("HandleTextOffset", [&] { return ReadPacket<game_packets::TextOffset>(packet); });
  const ViewWorldLock objects(kTextOffsetTag);
  // The cast takes the value as signed 16 bits, so a word of 0xFFFF is passed on as -1.
  ThePositionView().SetObjectTextOffset(static_cast<int32_t>(offset.id),
                                        static_cast<int16_t>(offset.value));
  return CaseEnd::Timed;
}

CaseEnd HandleObjectName(MVNPacket& packet) {
  const auto named = ReadPacket<game_packets::ObjectName>(packet);
  // A name of 120 characters keeps its first 99; a shorter or empty one passes whole, since substr
  // from 0 does not throw.
  const std::string name = named.name.substr(0, kMaxObjectName);
  PositionView& view = ThePositionView();
  const ViewWorldLock objects(kNameTag);
  // The name goes in first because UpdateObjectText gets only the id and has to find the new name
  // stored. One hold covers both, so no thread under the lock sees the new name with the old
  // label.
  view.SetObjectName(static_cast<int32_t>(named.id), name);
  view.UpdateObjectText(static_cast<int32_t>(named.id));
  return CaseEnd::Timed;
}

CaseEnd HandleWornAppearance(MVNPacket& packet) {
  const auto worn = ReadPacket<game_packets::WornAppearance>(packet);
  const ViewWorldLock objects(kAppearanceTag);
  ThePositionView().SetObjectEquipment(static_cast<int32_t>(worn.id), worn.appearance);
  return CaseEnd::Timed;
}

CaseEnd HandleObjectLightPacket(MVNPacket& packet) {
  return TracedStep("HandleObjectLightPacket", [&] {
    const auto lit = ReadPacket<game_packets::LightAndStatus>(packet);
    const ViewWorldLock objects(kLightTag);
    ThePositionView().SetObjectLight(static_cast<int32_t>(lit.id), lit.light, lit.status);
    return CaseEnd::Timed;
  });
}

CaseEnd HandleObjectAdded(MVNPacket& packet) {
  const ObjectRecord added = ReadPacket<game_packets::ObjectAdded>(packet).object;
  // No lock is held for either call; AddObjectRecord gets the tag instead. The result of
  // PlaceOwnObject is returned as it is, so an Untimed end reaches the dispatcher.
  if (IsOwn(added.id)) return PlaceOwnObject(added);
  AddObjectRecord(added, kAddedTag);
  return CaseEnd::Timed;
}
