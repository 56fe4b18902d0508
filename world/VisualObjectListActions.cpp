/*
 * Sets the texts, names and worn items of objects, queues their attacks, counts hits and clears
 * away what has had its time. Setters stamp the object with the current time and ExpireTexts
 * compares the stamps with the limits below, so it has to be called regularly. Turns and attacks
 * are not applied at once but go into the object's move queue. Lookups and walks move the list's
 * one cursor, so a caller in the middle of its own walk must save it first.
 */
#include <memory>
#include <string>
#include <utility>

#include "audio/GameSoundTable.h"
#include "core/TraceLog.h"
#include "net/ClientPackets.h"
#include "net/PacketCodec.h"
#include "net/SendToServer.h"
#include "platform/time/Clock.h"
#include "world/GameViewState.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace {

constexpr uint32_t kNameRequestGapMs = 1000;
constexpr int32_t kPaperDoll = 71;
constexpr uint16_t kHitEffect = 30022;

// The sounds of the player's own character when it is hit, by its body.
constexpr uint16_t kMaleHit1 = 98, kMaleHit2 = 99;
constexpr uint16_t kFemaleHit1 = 53, kFemaleHit2 = 54;
// The swing sounds, "Whooshh 1" to "Whooshh 3".
constexpr uint16_t kSwingSounds[3] = {4, 11, 12};

constexpr uint32_t kPlayerSpeechMs = 10000;
constexpr uint32_t kSpeechMs = 25000;
constexpr uint32_t kLabelMs = 3500;
constexpr uint32_t kOverlayEndMs = 500;
constexpr uint32_t kOverlayGoneMs = 5000;
// Both times count from startTime, so a sound begun at 150 ms has about 2350 ms to play before its
// entry is deleted.
constexpr uint32_t kTimedSoundPlayMs = 150;
constexpr uint32_t kTimedSoundGoneMs = 2500;
constexpr uint32_t kDrawingUnusedMs = 3600000;

bool Past(uint32_t now, uint32_t stamp, uint32_t ms) {
  return platform::HasElapsed(now, stamp, ms);
}

// One worn item: the appearance bytes it sets, and their value.
struct Wearing {
  uint16_t item;
  uint8_t value;
  std::initializer_list<uint8_t> bytes;
};

// Per item slot, in the order they apply, so that p1 comes last.
struct SlotTable {
  size_t slot;  // p1 is 0
  std::initializer_list<Wearing> items;
};

// Slot 0 stands last because its item 278 also sets bytes 2, 3 and 10, which slots 1 and 4 write.
// With 284 in slot 4, bytes 3 and 16 become 9; 278 in slot 0 then turns byte 3 into 5, while byte
// 16 keeps its 9.
const SlotTable kWornItems[] = {
    {7, {{287, 11, {12, 14}}}},
    {5,
     {{1, 4, {8}},   {2, 4, {8}},    {6, 4, {8}},    {121, 4, {8}},  {202, 4, {8}}, {271, 4, {8}},
      {3, 3, {8}},   {4, 7, {8}},    {5, 10, {8}},   {7, 1, {8}},    {122, 1, {8}}, {123, 1, {8}},
      {125, 1, {8}}, {118, 12, {8}}, {119, 11, {8}}, {120, 11, {8}}, {274, 9, {8}}, {275, 6, {8}},
      {277, 5, {8}}, {280, 8, {8}},  {294, 13, {8}}, {295, 14, {8}}, {296, 15, {8}}}},
    {3,
     {{11, 1, {5, 11}},
      {184, 1, {5, 11}},
      {205, 3, {5, 11}},
      {270, 3, {5, 11}},
      {267, 2, {5, 11}},
      {276, 4, {5, 11}},
      {279, 6, {11}},
      {281, 7, {11}}}},
    {2, {{183, 1, {6, 0}}, {259, 1, {6, 0}}, {263, 2, {6, 0}}}},
    {4,
     {{187, 1, {3}},
      {261, 1, {3}},
      {208, 3, {3}},
      {268, 3, {3}},
      {266, 2, {3}},
      {284, 9, {3, 16}},
      {286, 8, {3}}}},
    {1, {{213, 1, {2, 10}}, {260, 1, {2, 10}}, {265, 2, {2, 10}}, {288, 10, {2, 10}}}},
    {6, {{242, 2, {9}}, {273, 2, {9}}, {272, 1, {9}}, {282, 3, {9}}}},
    {0,
     {{8, 1, {4, 7, 1, 13}},
      {185, 1, {4, 7, 1}},
      {188, 3, {4, 7, 1}},
      {206, 3, {4, 7, 1}},
      {269, 3, {4, 7, 1}},
      {262, 2, {4}},
      {264, 2, {4, 1, 7}},
      {278, 5, {4, 1, 7, 3, 2, 10}},
      {283, 8, {4, 1, 7}},
      {285, 9, {4, 1, 7}}}},
};

}  // namespace

VisualObject* VisualObjectList::ObjectOrPlayer(int32_t id) {
  return id == ThePlayer.id ? &Own.playerObject : FindObject(id);
}

void VisualObjectList::SetObjectText(int32_t id, std::string_view text, uint32_t colour,
                                     uint8_t facing) {
  VisualObject* obj = FindObject(id);
  if (!obj) return;
  obj->overheadText = std::string(text);
  obj->textScroll = 0;
  obj->textColor = colour;
  obj->textTime = platform::NowMs();
  // Facing 0 means no turn. Any other goes through the queue, so that it takes its place among the
  // steps already waiting.
  if (facing == 0) return;
  auto turn = std::make_unique<MoveStep>();
  turn->id = id;
  turn->kind = MoveStep::kTurn;
  turn->facing = facing;
  obj->moveQueue.Push(std::move(turn));
}

void VisualObjectList::SetObjectTextOffset(int32_t id, int16_t offset) {
  VisualObject* obj = FindObject(id);
  if (!obj) return;
  // An offset outside the text becomes 0, and 0 ends the text: with 40 characters, 39 is kept and
  // 40 clears it. The new time stamp gives the part now shown its full time.
  if (offset < 0 || static_cast<size_t>(offset) >= obj->overheadText.size()) offset = 0;
  obj->textScroll = offset;
  obj->textTime = platform::NowMs();
  if (offset == 0) obj->overheadText.clear();
}

void VisualObjectList::SetObjectName(int32_t id, std::string_view name) {
  VisualObject* obj = FindObject(id);
  if (!obj) return;
  obj->name = std::string(name);
  // The label expires on its own while the name stays, so UpdateObjectText can show it again
  // without asking the server.
  obj->nameLabel = obj->name;
  obj->labelTime = platform::NowMs();
}

void VisualObjectList::ClearObjectName(int32_t id) {
  if (VisualObject* obj = FindObject(id)) obj->nameLabel.clear();
}

void VisualObjectList::UpdateObjectText(int32_t id) {
  const uint32_t now = platform::NowMs();
  objects.First();
  while (objects.Next()) {
    VisualObject& obj = *objects.Current();
    if (obj.id != id) continue;
    if (!obj.name.empty()) {
      obj.nameLabel = obj.name;
      obj.labelTime = now;
      obj.overheadText.clear();
      obj.textScroll = 0;
      continue;
    }
    // The stamp is shared by the whole list: a request for one object at 5000 ms holds back one
    // for another object at 5400 ms. Nothing is queued for later; the caller has to come again.
    if (!Past(now, lastNameRequestTime, kNameRequestGapMs)) continue;
    lastNameRequestTime = now;
    // Its own world tile: the view position is off while a step is pending.
    client_packets::NameRequest request;
    request.id = static_cast<uint32_t>(obj.id);
    request.x = obj.worldX;
    request.y = obj.worldY;
    SendToServer(request, connection_);
  }
}

void VisualObjectList::FillAppearance(std::array<uint8_t, 32>& appearance,
                                      const std::array<uint16_t, 8>& items) {
  for (const SlotTable& slot : kWornItems)
    for (const Wearing& w : slot.items) {
      // The first match ends the slot. An item that is not in the table, 0 included, leaves its
      // bytes as they were, which is why SetObjectEquipment zeroes the array first; otherwise
      // items taken off would still show.
      if (w.item != items[slot.slot]) continue;
      for (uint8_t byte : w.bytes) appearance[byte] = w.value;
      break;
    }
}

void VisualObjectList::SetObjectEquipment(int32_t id, const std::array<uint16_t, 8>& items) {
  VisualObject* obj = ObjectOrPlayer(id);
  if (!obj) return;
  if (obj != &Own.playerObject) obj->dressed = 1;
  obj->appearance.fill(0);
  FillAppearance(obj->appearance, items);
  // Without the paper doll loaded the set-up dresses it once it loads.
  if (drawingTable.drawingLoaded[kPaperDoll] && drawingTable.drawings[kPaperDoll])
    drawingTable.drawings[kPaperDoll]->Dress(obj);
}

void VisualObjectList::QueueAction(int32_t attackerId, int32_t targetId, uint8_t,
                                   bool playFirstSound, int8_t health) {
  try {
    auto step = std::make_unique<MoveStep>();
    step->id = attackerId;
    step->kind = targetId != 0 ? MoveStep::kActionOnTarget : MoveStep::kAction;
    step->facing = static_cast<uint8_t>(FaceObject(attackerId, targetId, false));
    step->noFirstSound = playFirstSound ? 0 : 1;
    step->sound1 = std::make_unique<SoundObject>();
    // The fallback, kept when the target is not found or the player's type is neither 10011 nor
    // 10012, so that the step has a hit sound in each case.
    step->sound1->Duplicate(GameSoundTable[kMaleHit2]);

    if (targetId == ThePlayer.id) {
      const bool first = random.Next() % 3 == 0;
      uint16_t sound = 0;
      if (Own.playerObject.type == 10011) sound = first ? kMaleHit1 : kMaleHit2;
      if (Own.playerObject.type == 10012) sound = first ? kFemaleHit1 : kFemaleHit2;
      if (sound != 0) {
        step->sound1 = std::make_unique<SoundObject>();
        step->sound1->Duplicate(GameSoundTable[sound]);
      }
    } else {
      objects.First();
      while (objects.Next()) {
        VisualObject& target = *objects.Current();
        if (target.id != targetId) continue;
        step->sound1 = std::make_unique<SoundObject>();
        // Picks one of the hit sounds 3 to 5: a draw of 7 gives 7 % 3 = 1, so sounds[4]. A health
        // of 0 or less leaves the stored value alone.
        step->sound1->Duplicate(target.sounds[3 + random.Next() % 3]);
        if (health > 0) target.health = static_cast<uint8_t>(health);
      }
    }

    VisualObject* attacker = FindObject(attackerId);
    if (!attacker) return;  // the step and its sounds go with it
    // Done once per attacker, since the class is 3 afterwards. The highlight is set before
    // RasterizeObject because the grid claims depend on it.
    if (targetId == ThePlayer.id && attacker->objectClass != 3) {
      attacker->objectClass = 3;
      attacker->highlight = 2;
      RasterizeObject(attacker);
    }
    try {
      attacker->moveQueue.Push(std::move(step));
    } catch (...) {
      TheTraceLog << "* ERR = x12-4, " << 0 << ", " << 0 << "\r\n";
      throw;
    }
  } catch (...) {
    TheTraceLog << "* ERR = x12, " << 0 << ", " << 0 << "\r\n";
    throw;
  }
}

void VisualObjectList::AddSwingEffect(int32_t id, int8_t health) {
  PlayAtEffectsVolume(GameSoundTable[kSwingSounds[random.Next() % 3]]);
  if (id == 0) return;
  VisualObject* obj = FindObject(id);
  if (!obj) return;
  AddTimedSound(obj->sounds[3 + random.Next() % 3]);
  if (health > 0) obj->health = static_cast<uint8_t>(health);
}

bool VisualObjectList::CountHit(int32_t id, bool askOnly) {
  VisualObject* obj = FindObject(id);
  if (!obj) return false;
  // Asking counts as a hit too: the first two calls return false whatever askOnly says, and the
  // third either answers true or starts the removal.
  ++obj->hitCount;
  if (obj->hitCount <= 2) return false;
  if (askOnly) return true;
  // The effect belongs to the object, which therefore goes once it ends.
  AddObject(EffectIdCounter, kHitEffect, ThePlayer.x, ThePlayer.y, 100, 0, id, 100);
  --EffectIdCounter;
  // Must follow AddObject: with the effect as its dependant the object is only marked to go.
  // Removed first, it could be gone before the effect looks for its owner.
  RemoveObject(id);
  return false;
}

bool VisualObjectList::ExpireTexts() {
  const uint32_t now = platform::NowMs();
  if (Past(now, Own.playerObject.textTime, kPlayerSpeechMs)) {
    Own.playerObject.overheadText.clear();
    Own.playerObject.textScroll = 0;
  }
  // Covers the texts and labels of the listed objects only; the player's own text, cleared above,
  // does not set it, nor does an overlay that ends.
  bool changed = false;
  objects.First();
  while (objects.Next()) {
    VisualObject& obj = *objects.Current();
    if (!obj.overheadText.empty() && Past(now, obj.textTime, kSpeechMs)) {
      obj.overheadText.clear();
      obj.textScroll = 0;
      changed = true;
    }
    if (!obj.nameLabel.empty() && Past(now, obj.labelTime, kLabelMs)) {
      obj.nameLabel.clear();
      changed = true;
    }
    // The overlay's first stage: once its time is up and no step is waiting, the object takes on
    // the overlay's type for good, plays a dying sound (7 or 8), and drops its footprint and any
    // rest of a slide.
    if (obj.overlayActive && obj.moveQueue.Count() == 0 &&
        Past(now, obj.overlayTime, kOverlayEndMs)) {
      PlayAtEffectsVolume(obj.sounds[7 + random.Next() % 2]);
      obj.hitTop = obj.hitLeft = obj.hitBottom = obj.hitRight = 0;
      obj.type = obj.overlayType;
      obj.overlayActive = 0;
      obj.acting = 0;
      obj.offsetX = obj.offsetY = 0;
    }
    // The second stage, which does not wait for the queue. It relies on overlayType staying set
    // after the first: an overlay stamped at 1000 ms changes the type from about 1500 and marks
    // the object to go from about 6000.
    if (obj.overlayType != 0 && Past(now, obj.overlayTime, kOverlayGoneMs)) obj.removeWhenDone = 1;
  }

  timedSounds.Lock();
  timedSounds.First();
  while (timedSounds.Next()) {
    TimedSound& timed = *timedSounds.Current();
    if (timed.played == 0 && Past(now, timed.startTime, kTimedSoundPlayMs)) {
      PlayAtEffectsVolume(timed.sound);
      timed.played = 1;
    }
    if (Past(now, timed.startTime, kTimedSoundGoneMs)) timedSounds.DeleteCurrent();
  }
  timedSounds.Unlock();

  for (int32_t n = 0; n < kDrawingCount; ++n) {
    // The player's drawing is exempt however long it goes unused, because the figure still refers
    // to it by number.
    if (!drawingTable.drawingLoaded[size_t(n)] || n == Own.playerDrawing ||
        !drawingTable.drawings[size_t(n)])
      continue;
    if (drawingTable.drawings[size_t(n)]->IsExpired(kDrawingUnusedMs)) drawingTable.Free(n, false);
  }
  return changed;
}
