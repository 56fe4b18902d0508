/*
 * Queues incoming moves, plays queued steps on the objects, and prunes and orders the list.
 * MoveObject queues a step on a known object or adds an unknown one; StepMoveQueue plays a step on
 * the object under the cursor. A move puts the object on its new tile at once and sets pixel
 * offsets back to the old one, with a step per frame to close them. PruneAndSortObjects treats a
 * marked object as finished only when its queue is empty and both offsets are 0.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "core/ClientConfig.h"
#include "core/TraceLog.h"
#include "platform/time/Clock.h"
#include "world/Facing.h"
#include "world/GameViewState.h"
#include "world/ObjectCatalogue.h"
#include "world/PaintersOrder.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace {

constexpr uint8_t kStanding = 1;
constexpr uint8_t kWalking = 2;
constexpr uint8_t kActing = 3;
constexpr int32_t kOverlapMode = 30;

// A long queue speeds up the slide so that the object catches up: more than 3 steps give 4, 2 or 3
// give 2, fewer give 1.
int32_t SpeedFactor(int32_t remaining) {
  if (remaining > 3) return 4;
  return remaining >= 2 ? 2 : 1;
}

// The pixels per frame that close `tiles` tiles of `pixels` each.
int8_t WalkStep(int32_t tiles, int32_t pixels, int32_t divisor, int32_t factor) {
  // The sign is opposite to the offset still to close: 1 tile, 8 pixels, divisor 2 and factor 2
  // give (-8 / 2) * 2 = -8, which closes 32 pixels in four frames.
  if (tiles > 0) return static_cast<int8_t>((-pixels / divisor) * factor);
  if (tiles < 0) return static_cast<int8_t>((pixels / divisor) * factor);
  return 0;
}

}  // namespace

void VisualObjectList::MoveObject(const ObjectRecord& object, int32_t removeWhenDone,
                                  int32_t followUpType) {
  const int32_t id = static_cast<int32_t>(object.id);
  const int32_t worldX = SignedWord(object.x), worldY = SignedWord(object.y);
  const int8_t health = static_cast<int8_t>(object.status);
  auto step = std::make_unique<MoveStep>();
  step->id = id;
  // A world x of -1 is no tile: it asks for the object and the player to face each other.
  if (worldX == -1) {
    step->kind = MoveStep::kFacePlayer;
  } else {
    step->kind = MoveStep::kMove;
    step->worldX = worldX;
    step->worldY = worldY;
  }
  if (VisualObject* obj = FindObject(id)) {
    if ((obj->type == 10011 || obj->type == 10012) && obj->dressed == 0) SendInfoRequest(*obj);
    if (worldX != obj->worldX || worldY != obj->worldY) obj->moveQueue.Push(std::move(step));
    // Set even when no step is queued; PruneAndSortObjects acts on both fields once the movement
    // is over.
    obj->removeWhenDone = removeWhenDone;
    obj->followUpType = followUpType;
    obj->hitCount = 0;
    // The status is read as signed, so 0 and values from 128 up leave the health unchanged.
    if (health > 0) obj->health = static_cast<uint8_t>(health);
    return;
  }
  if (object.type != 0) AddObject(object);
}

void VisualObjectList::SlideTo(VisualObject& obj, const MoveStep& step, int32_t remaining) {
  const int8_t nx = ViewOffset(step.worldX - ThePlayer.x);
  const int8_t ny = ViewOffset(step.worldY - ThePlayer.y);
  if (obj.viewX == nx && obj.viewY == ny) return;
  obj.animState = kWalking;
  obj.worldX = static_cast<uint16_t>(step.worldX);
  obj.worldY = static_cast<uint16_t>(step.worldY);
  // Going from viewX 3 to 4 gives tilesX = -1 and offsetX = -32, so the slide starts at the old
  // tile. The view position must therefore stay unchanged until this is computed.
  const int32_t tilesX = obj.viewX - nx, tilesY = obj.viewY - ny;
  obj.offsetX = static_cast<int16_t>(tilesX * 32);
  obj.offsetY = static_cast<int16_t>(tilesY * 16);
  const int32_t divisor = std::max<int32_t>(obj.moveDivisor, 1);
  // With divisor 1, 5 tiles give an offset of 160 and a step of -40, while 1 tile gives 32 and -8:
  // four frames either way.
  if (obj.type > 30000) {
    // An effect crosses any distance in the same number of frames.
    obj.stepX = static_cast<int8_t>(-tilesX * 8 / divisor);
    obj.stepY = static_cast<int8_t>(-tilesY * 4 / divisor);
  } else {
    const int32_t f = SpeedFactor(remaining);
    if (tilesX != 0) obj.stepX = WalkStep(tilesX, 8, divisor, f);
    if (tilesY != 0) obj.stepY = WalkStep(tilesY, 4, divisor, f);
  }
  obj.viewX = nx;
  obj.viewY = ny;
  // The offsets point back to where it came from; it faces the other way.
  obj.facing = static_cast<uint8_t>(Facing::OfSector(-obj.offsetX, -obj.offsetY));

  // The wall pieces in front of it on its new tile, from its drawing or its
  // sprite; without either there is nothing to occlude.
  std::unique_ptr<FrameInfo> fromDrawing;
  FrameInfo fromSprite;
  // Points at one of the two above, which must outlive the draw because the result is read back
  // through it at the end.
  FrameInfo* frame = nullptr;
  const int32_t n = obj.drawingNumber;
  if (n >= 0) {
    if (n < kDrawingCount && drawingTable.drawingLoaded[size_t(n)] &&
        drawingTable.drawings[size_t(n)]) {
      fromDrawing = drawingTable.drawings[size_t(n)]->GetCurrentVSF(obj.facing, 0, kWalking);
      frame = fromDrawing.get();
    }
  } else if (obj.type < ObjectCatalogue::kSpriteCount) {
    const SpriteHandle& sprite = objectSprites[size_t(ObjectCatalogue::SpriteType(obj.type))];
    if (sprite.IsLoaded()) {
      fromSprite.width = sprite.GetWidth();
      fromSprite.height = sprite.GetHeight();
      fromSprite.offsetX = sprite.GetOffsetX();
      fromSprite.offsetY = sprite.GetOffsetY();
      frame = &fromSprite;
    }
  }
  if (!frame) return;
  int32_t shiftX = 0, shiftY = 0;
  PendingStepPixelShift(shiftX, shiftY);
  const int32_t cellX = View.halfViewWidth + obj.viewX, cellY = View.halfViewHeight + obj.viewY;
  tiles_.DrawOverlap(cellX, cellY, cellX * 32 + shiftX + obj.image.GetOffsetX() - 48,
                     cellY * 16 + shiftY + obj.image.GetOffsetY() + 13, obj.image, kOverlapMode,
                     *frame);
  obj.behindWall = frame->result;
}

void VisualObjectList::StartAction(VisualObject& obj) {
  obj.animState = kActing;
  obj.acting = 1;
  obj.actionFrame = 0;
  obj.actionTick = 0;
  PlayAtEffectsVolume(obj.sounds[random.Next() % 3]);
}

void VisualObjectList::AddTimedSound(SoundObject& sound) {
  auto timed = std::make_unique<TimedSound>();
  timed->startTime = platform::NowMs();
  // A duplicate, so that callers can free their own sound right after this.
  timed->sound.Duplicate(sound);
  timedSounds.Lock();
  timedSounds.AddTail(timed.release());
  timedSounds.Unlock();
}

void VisualObjectList::StepMoveQueue(MoveStep* step) {
  VisualObject* obj = objects.Current();
  if (!obj || !step) return;
  const int32_t remaining = static_cast<int32_t>(obj->moveQueue.Count());
  try {
    // Turns and actions are skipped when more steps wait and the object stands still on its tile;
    // moves are always played.
    if (remaining >= 2 && step->kind != MoveStep::kMove && obj->offsetX == 0 && obj->offsetY == 0)
      return;  // it catches up with the steps behind
    switch (step->kind) {
      case MoveStep::kMove:
        SlideTo(*obj, *step, remaining);
        break;
      case MoveStep::kActionOnTarget:
        if (step->facing != 0) obj->facing = step->facing;
        StartAction(*obj);
        // The first sound plays unless noFirstSound is set; failing that, the second has a one in
        // ten chance.
        if (step->noFirstSound == 0 && step->sound1) {
          try {
            AddTimedSound(*step->sound1);
            step->sound1.reset();
          } catch (...) {
            TheTraceLog << "* ERR = x6, " << reinterpret_cast<uintptr_t>(step) << ", "
                        << reinterpret_cast<uintptr_t>(step->sound1.get()) << "\r\n";
            throw;
          }
        } else if (step->sound2 && random.Next() % 10 == 0) {
          try {
            AddTimedSound(*step->sound2);
            step->sound2.reset();
          } catch (...) {
            TheTraceLog << "* ERR = x7\r\n";
            throw;
          }
        }
        break;
      case MoveStep::kTurn:
        obj->animState = kStanding;
        // The speech packet's byte reaches here: only a real direction turns.
        if (Facing::IsValid(step->facing)) obj->facing = step->facing;
        break;
      case MoveStep::kAction:
        obj->facing = step->facing;
        StartAction(*obj);
        break;
      case MoveStep::kFacePlayer: {
        obj->animState = kStanding;
        // Measured from the player and weighted 3 to 2: an object 2 columns and 3 rows away counts
        // as (6, 6). The player turns towards it and it takes the opposite direction.
        const int32_t towards = Facing::OfSector(3 * obj->viewX, 2 * obj->viewY);
        Own.playerObject.facing = static_cast<uint8_t>(towards);
        obj->facing = static_cast<uint8_t>(Facing::Opposite(towards));
        break;
      }
      default:
        break;
    }
  } catch (...) {
    TheTraceLog << "* ERR = x8, " << reinterpret_cast<uintptr_t>(obj) << ", " << step->kind << ", "
                << obj->type << "\r\n";
    throw;
  }
}

void VisualObjectList::PruneAndSortObjects() {
  PaintersOrder order;
  order.Reserve(size_t(std::max(objects.Count, 0)));
  objects.First();
  while (objects.Next()) {
    VisualObject& obj = *objects.Current();
    const bool finished = obj.removeWhenDone != 0 && obj.offsetX == 0 && obj.offsetY == 0 &&
                          obj.moveQueue.Count() == 0;
    // Owners stay whatever their state, so that ownerLink never dangles. An owner that loses its
    // last dependant later in this walk can go on the next pass.
    if ((InKeepRange(obj) && !finished) || obj.dependants != 0) {
      const uint32_t owner = ObjectCatalogue::IsDoor(obj.type) ? 0u
                             : obj.ownerId == 0                ? 1u
                                                               : static_cast<uint32_t>(obj.ownerId);
      order.Add({objects.CursorNode(), static_cast<int8_t>(obj.viewY + obj.standLevel),
                 obj.standLevel, obj.viewX, owner});
      continue;
    }
    // Comes before the follow-up, which then takes over a light of 0.
    if (obj.light == clock_.objectLightMax || obj.light == clock_.objectLightMin) obj.light = 0;
    if (obj.followUpType != 0) {
      // Appended at the tail, so this walk sees it too.
      SaveCursor();
      AddObject(EffectIdCounter, static_cast<uint16_t>(obj.followUpType), obj.worldX, obj.worldY,
                obj.light, 0, obj.ownerId, 100);
      // AddObject searches the list, which moves the cursor and can stop the walk; both are put
      // back before the walk goes on.
      RestoreCursor();
      objects.SetMode(WalkMode::Forward);
      --EffectIdCounter;
    }
    // Taken off after the follow-up was linked, so the count of an owner they share goes 1, 2, 1
    // and never touches 0.
    if (obj.ownerLink) --obj.ownerLink->dependants;
    KillObject();
  }
  if (objectCount != objects.Count) TheTraceLog << "!!!!!!!!!!!!!!!!!!!!\r\n";
  if (objectCount != static_cast<int32_t>(order.Size()))
    TheTraceLog << "???????????????????? " << objectCount << ", " << order.Size() << "\r\n";

  objects.Relink(order.Sorted());
}
