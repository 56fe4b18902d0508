/*
 * Creates, scrolls and removes the objects in view and keeps the light range they give. AddObject
 * builds an object, sets up its item image or creature drawing, links it to its owner and appends
 * it to the list; ScrollView shifts the objects by a step, drops those out of the keep range and
 * adds fixed objects that enter it. The list has one shared cursor, which FindObject leaves on its
 * match and KillObject acts on, so a search inside a walk disturbs that walk.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "audio/GameSoundTable.h"
#include "core/ClientConfig.h"
#include "core/StatusIcons.h"
#include "core/TraceLog.h"
#include "net/ClientPackets.h"
#include "net/PacketCodec.h"
#include "net/SendToServer.h"
#include "platform/process/DebugOutput.h"
#include "platform/time/Clock.h"
#include "world/GameViewState.h"
#include "world/HitGrid.h"
#include "world/ObjectCatalogue.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace {

constexpr uint16_t kOpenDoorSlot = 0;
constexpr uint16_t kCloseDoorSlot = 1;
constexpr size_t kDoorSoundIndex = 6;
constexpr uint8_t kDoorAnimation = 8;

uint8_t ClassOf(uint16_t type, uint8_t classRequest) {
  // Class 4 is what remains when no rule below matches: type 10011 with request 0 gives 1, with
  // request 1 gives 2 and with request 2 stays 4.
  uint8_t objectClass = 4;
  if (classRequest == 0) {
    if (type >= 10001 && type <= 19999)
      objectClass = 1;
    else if (type > 20000)
      objectClass = 3;
  } else if (classRequest == 1) {
    objectClass = 2;
  }
  if (type == 20031) objectClass = 3;
  switch (type) {
    case 9:
    case 10:
    case 290:
    case 291:
    case 292:
    case 293:
    case 323:
    case 327:
      objectClass = 2;
      break;
    default:
      break;
  }
  return objectClass;
}

}  // namespace

void VisualObjectList::PlayAtEffectsVolume(SoundObject& sound) {
  const uint8_t volume = TheClientConfig.SoundVolume;
  sound.SetVolume(volume);
  if (volume != 0) sound.Play();
}

int8_t VisualObjectList::ViewOffset(int32_t tiles) {
  // Stops at 127 instead of wrapping: 200 tiles would otherwise narrow to -56 and land on the
  // opposite side of the player.
  return static_cast<int8_t>(std::clamp(tiles, -127, 127));
}

bool VisualObjectList::InKeepRange(const VisualObject& obj) const {
  return View.Keeps(obj.viewX, obj.viewY);
}

// Full light up to 4 tiles away, fading to nothing past 19. At (6, 8) the distance is 10, so light
// 8 gives 10 * 8 / 16 = 5; a negative light gives a negative share, which can lower the minimum.
int32_t VisualObjectList::LightContribution(const VisualObject& obj) {
  const double distance = std::sqrt(double(obj.viewX) * obj.viewX + double(obj.viewY) * obj.viewY);
  const int32_t nearness = std::clamp(static_cast<int32_t>(std::trunc(20.0 - distance)), 0, 16);
  return nearness * obj.light / 16;
}

void VisualObjectList::SetObjectLightRange(int32_t max, int32_t min) {
  clock_.objectLightMax = static_cast<int8_t>(max);
  clock_.objectLightMin = static_cast<int8_t>(min);
}

// Leaves the cursor on the match and stops the walk there, which RemoveObject relies on when it
// calls KillObject; null when no object has the id.
VisualObject* VisualObjectList::FindObject(int32_t id) {
  objects.First();
  while (objects.Next()) {
    if (objects.Current()->id != id) continue;
    objects.SetMode(WalkMode::Stopped);
    return objects.Current();
  }
  return nullptr;
}

void VisualObjectList::PlaceItem(VisualObject& obj) {
  const int32_t spriteType = ObjectCatalogue::SpriteType(obj.type);
  obj.highlight = static_cast<uint8_t>(ObjectHighlightDefaults[size_t(spriteType)]);
  // An entry the packs lacked gives no sprite: nothing to show or occlude.
  const SpriteHandle& sprite = objectSprites[size_t(spriteType)];
  if (sprite.IsLoaded()) {
    obj.spriteWidth = sprite.GetWidth();
    obj.spriteHeight = sprite.GetHeight();
    obj.colorKeyed = sprite.IsColorKeyed();
    obj.spriteOffsetX = std::min(sprite.GetOffsetX(), sprite.GetMirrorOffsetX());
    obj.spriteOffsetY = std::min(sprite.GetOffsetY(), sprite.GetMirrorOffsetY());
    // An image the display refuses is traced and ends the game (Sprite::Create).
    (void)obj.image.Create(sprite.GetWidth(), sprite.GetHeight(), 1, 0,
                           static_cast<int16_t>(obj.spriteOffsetX),
                           static_cast<int16_t>(obj.spriteOffsetY), 0, 0);
  }
  obj.image.SetTranslucent(TheClientConfig.Dither.load());
  if (obj.standLevel == 0 && sprite.IsLoaded()) {
    FrameInfo frame;
    frame.width = sprite.GetWidth();
    frame.height = sprite.GetHeight();
    frame.offsetX = sprite.GetOffsetX();
    frame.offsetY = sprite.GetOffsetY();
    int32_t shiftX = 0, shiftY = 0;
    PendingStepPixelShift(shiftX, shiftY);
    const int32_t cellX = View.halfViewWidth + obj.viewX;
    const int32_t cellY = View.halfViewHeight + obj.viewY;
    // Cells are 32 by 16 pixels: with cellX 12, cellY 20, no shift and no image offset, the
    // position is 12 * 32 - 48 = 336 and 20 * 16 + 13 = 333.
    tiles_.DrawOverlap(cellX, cellY, cellX * 32 + shiftX + obj.image.GetOffsetX() - 48,
                       cellY * 16 + shiftY + obj.image.GetOffsetY() + 13, obj.image, 2, frame);
    obj.behindWall = frame.result;
  }
  // The item defaults, or the type's own.
  const ObjectCatalogue::ItemParameters p = ObjectCatalogue::ItemParametersOf(obj.type);
  obj.hitTop = p.hitTop;
  obj.hitLeft = p.hitLeft;
  obj.hitBottom = p.hitBottom;
  obj.hitRight = p.hitRight;
  obj.textOffsetY = p.textOffsetY;
  obj.itemFrames = p.itemFrames;
  if (p.doorSound) {
    // Compares the text, not the pointers. The sound is only loaded here; SetObjectType plays one
    // when the door changes.
    const bool open = std::string_view(p.doorSound) == ObjectCatalogue::kOpenDoorSound;
    obj.sounds[kDoorSoundIndex].Duplicate(GameSoundTable[open ? kOpenDoorSlot : kCloseDoorSlot]);
  }
  // Doors are never dithered.
  if (ObjectCatalogue::IsDoor(obj.type)) obj.image.SetTranslucent(0);
}

void VisualObjectList::SendInfoRequest(const VisualObject& obj) {
  client_packets::InfoRequest request;
  request.id = static_cast<uint32_t>(obj.id);
  request.x = obj.worldX;
  request.y = obj.worldY;
  TheTraceLog << "INT = 68, " << obj.worldX << ", " << obj.worldY << "\r\n";
  SendToServer(request, connection_);
}

// Ignores types 329 to 10000 and an id already listed, so a repeated call leaves the first object
// as it is.
void VisualObjectList::AddObject(int32_t id, uint16_t type, int32_t worldX, int32_t worldY,
                                 int8_t light, uint8_t classRequest, int32_t ownerId,
                                 uint8_t health) {
  if (type >= 329 && type <= 10000) return;
  TheTraceLog << "* ADDTYPE = " << type << "\r\n";
  if (FindObject(id)) return;
  // The owner first: an object whose owner is not in view is never made,
  // so it plays nothing and lights nothing.
  VisualObject* owner = nullptr;
  if (ownerId != 0 && ownerId != ThePlayer.id) {
    owner = FindObject(ownerId);
    if (!owner) return;
  }

  // Held by the unique_ptr until the list takes it, so an exception during the set-up frees it.
  auto obj = std::make_unique<VisualObject>();
  int32_t viewX = worldX - ThePlayer.x;
  int32_t viewY = worldY - ThePlayer.y;
  obj->standLevel = 0;
  viewY += tiles_.GetObjectOffset(View.halfViewWidth + ViewOffset(viewX),
                                  View.halfViewHeight + ViewOffset(viewY), obj->standLevel);
  // While a step is pending the view offset includes it: world x 105, player x 100 and dx 1 give
  // viewX 6. The tile lookup above runs before this and uses 5.
  if (PendingStep.active.load() != 0) {
    viewX += PendingStep.dx.load();
    viewY += PendingStep.dy.load();
  }
  obj->viewX = ViewOffset(viewX);
  obj->viewY = ViewOffset(viewY);
  obj->worldX = static_cast<uint16_t>(worldX);
  obj->worldY = static_cast<uint16_t>(worldY);
  obj->type = type;
  obj->id = id;
  const uint32_t now = platform::NowMs();
  obj->textTime = obj->labelTime = now;
  obj->light = light;
  obj->health = health;
  obj->ownerId = ownerId;
  if (ObjectCatalogue::IsTransientType(type)) {
    obj->overlayType = 1;
    obj->overlayTime = now;
  }
  platform::OutputDebugText("Ca va bien !!! [" + std::to_string(classRequest) + "]");
  obj->objectClass = ClassOf(type, classRequest);

  if (type < 10000) {
    PlaceItem(*obj);
  } else {
    obj->drawingNumber = ObjectCatalogue::DrawingNumberOf(type);
    if (obj->drawingNumber >= 0) SetupCreature(type, *obj);
    if (ObjectCatalogue::IsEffectType(type)) PlayAtEffectsVolume(obj->sounds[0]);
  }

  // A new object can only widen the light range; narrowing it takes a full pass by ComputeLight or
  // ScrollView.
  const int32_t c = LightContribution(*obj);
  SetObjectLightRange(std::max<int32_t>(clock_.objectLightMax, c),
                      std::min<int32_t>(clock_.objectLightMin, c));
  if (WorldReadyFlag.load() != 0) clock_.UpdateLight(1, 0, 0, "Debug 9", 100);

  if (owner) {
    // The count keeps the owner from being removed while ownerLink points at it.
    ++owner->dependants;
    obj->ownerLink = owner;
  }
  VisualObject* added = obj.release();
  objects.AddTail(added);
  ++objectCount;
  RasterizeObject(added);
  // MoveObject repeats this request while dressed is still 0.
  if ((type == 10011 || type == 10012) && added->dressed == 0) SendInfoRequest(*added);
}

void VisualObjectList::AddObject(const ObjectRecord& object, int32_t ownerId) {
  AddObject(static_cast<int32_t>(object.id), object.type, SignedWord(object.x),
            SignedWord(object.y), static_cast<int8_t>(object.light), object.kind, ownerId,
            object.status);
}

// With dependants the object is only marked, and PruneAndSortObjects drops it once the count is 0
// and its movement has ended. Without them the owner's count goes down first, since the link is
// lost with the object.
void VisualObjectList::RemoveObject(int32_t id) {
  VisualObject* obj = FindObject(id);
  if (!obj) return;
  if (obj->dependants != 0) {
    obj->removeWhenDone = 1;
    return;
  }
  if (obj->ownerLink) --obj->ownerLink->dependants;
  KillObject();
}

bool VisualObjectList::IsObjectFinished(int32_t id) {
  const VisualObject* obj = FindObject(id);
  return !obj || obj->removeWhenDone != 0;
}

int32_t VisualObjectList::SetObjectType(int32_t id, uint16_t type) {
  VisualObject* obj = FindObject(id);
  if (!obj) return 1;
  if (ObjectCatalogue::IsTransientType(type)) {
    // A transient type runs as an overlay and leaves the object's own type in place.
    obj->overlayActive = 1;
    obj->overlayType = type;
    obj->overlayTime = platform::NowMs();
    obj->acting = 0;
  } else {
    obj->type = type;
  }
  if (!ObjectCatalogue::IsDoor(type)) {
    // The type sets the row weight used in claiming cells, so the grids are built again. A door
    // change skips this, starts the door's sound and animation and returns 9.
    RebuildGrids();
    return 1;
  }
  const bool open = type == 16 || type == 131;
  SoundObject& sound = obj->sounds[kDoorSoundIndex];
  sound.Duplicate(GameSoundTable[open ? kOpenDoorSlot : kCloseDoorSlot]);
  PlayAtEffectsVolume(sound);
  obj->walkFrames = kDoorAnimation;
  return 9;
}

int32_t VisualObjectList::SetPlayerType(uint16_t type) {
  Own.playerObject.type = type;
  SelectPlayerDrawing(0);
  return 1;
}

void VisualObjectList::ScrollView(int8_t dx, int8_t dy) {
  ClearHitGrids();
  int32_t max = ThePlayer.playerLight, min = ThePlayer.playerLight;
  bool playerDone = false;
  objects.First();
  while (objects.Next()) {
    VisualObject& obj = *objects.Current();
    obj.viewX = ViewOffset(obj.viewX - dx);
    obj.viewY = ViewOffset(obj.viewY - dy);
    if (!playerDone && RasterizesThePlayerBefore(obj)) {
      RasterizeObject(nullptr);
      playerDone = true;
    }
    if (InGridRange(obj)) RasterizeObject(&obj);
    // An owner stays even out of range, because its dependants still point at it.
    if (InKeepRange(obj) || obj.dependants != 0) {
      const int32_t c = LightContribution(obj);
      max = std::max(max, c);
      min = std::min(min, c);
      continue;
    }
    if (obj.ownerLink) --obj.ownerLink->dependants;
    KillObject();
  }
  SetObjectLightRange(max, min);
  clock_.UpdateLight(1, 0, 0, "Debug 10", 100);

  // Only the ring one tile inside the keep range can have come into it.
  int32_t sx = 0, sy = 0;
  // Taking the step off the coordinates below cancels the one AddObject adds to the view offset.
  if (PendingStep.active.load() != 0) {
    sx = PendingStep.dx.load();
    sy = PendingStep.dy.load();
  }
  const FixedObjectTable& t = fixedObjects;
  for (size_t i = 0; i < size_t(t.count); ++i) {
    if (t.world[i] != ThePlayer.world) continue;
    const int32_t ax = std::abs(t.x[i] - ThePlayer.x);
    const int32_t ay = std::abs(t.y[i] - ThePlayer.y);
    // With keep ranges 20 and 30 the ring lies at 19 and 29: (19, 5) and (10, 29) are added, (18,
    // 5) is not. The second half of the test leaves out ax == ringX, which the first half has
    // handled.
    const int32_t ringX = View.keepRangeX - 1, ringY = View.keepRangeY - 1;
    if ((ax == ringX && ay < View.keepRangeY) ||
        (ax != ringX && ay == ringY && ax < View.keepRangeX))
      AddObject(t.id[i], static_cast<uint16_t>(t.type[i]), t.x[i] - sx, t.y[i] - sy,
                static_cast<int8_t>(t.light[i]), 0, 0, 100);
  }

  if (Own.playerObject.frame > 0) DrawPlayerOverlap(tiles_, Own.playerObject.frame - 1, 28);
  if (!playerDone) RasterizeObject(nullptr);
}

// Starts from the player's own light and recounts each object, so the range can narrow too. The
// range is stored even before the world is ready; only the clock update waits for that.
void VisualObjectList::ComputeLight(int32_t force, int32_t value) {
  int32_t max = ThePlayer.playerLight, min = ThePlayer.playerLight;
  objects.First();
  while (objects.Next()) {
    const int32_t c = LightContribution(*objects.Current());
    max = std::max(max, c);
    min = std::min(min, c);
  }
  SetObjectLightRange(max, min);
  if (WorldReadyFlag.load() != 0) clock_.UpdateLight(1, force, force, "Debug 11", value);
}

// Covers the whole keep range, where ScrollView looks only at its outer ring. AddObject ignores
// ids already listed, so calling this again adds no duplicates.
void VisualObjectList::SpawnFixedObjects() {
  const FixedObjectTable& t = fixedObjects;
  for (size_t i = 0; i < size_t(t.count); ++i) {
    if (t.world[i] != ThePlayer.world) continue;
    if (std::abs(t.x[i] - ThePlayer.x) < View.keepRangeX &&
        std::abs(t.y[i] - ThePlayer.y) < View.keepRangeY)
      AddObject(t.id[i], static_cast<uint16_t>(t.type[i]), t.x[i], t.y[i],
                static_cast<int8_t>(t.light[i]), 0, 0, 100);
  }
}
