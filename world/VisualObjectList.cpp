/*
 * Fills the tables the list shares and takes everything down again. The constructor empties the
 * hit grids and registers the torches; LoadObjectSprites later fills the sprites, highlight
 * defaults and door sounds and resets the player's figure. For the global list it also arranges a
 * teardown at exit, and the destructor then repeats the release on whatever is left. Objects are
 * freed through KillObject, which works on the object under the list's shared cursor, so a removal
 * depends on where the walk stands.
 */
#include "world/VisualObjectList.h"

#include <cstdlib>

#include "audio/GameSoundTable.h"
#include "core/LogFile.h"
#include "world/DungeonTorches.h"
#include "world/HitGrid.h"

VisualObjectList TheVisualObjectList;

namespace {

constexpr uint8_t kTorchWorld = 1;  // the dungeons
constexpr uint8_t kTorchLight = 100;
constexpr uint32_t kStaticSound = 2;

}  // namespace

VisualObjectList::VisualObjectList(WorldTileMap& tiles, DrawingSprites& sprites,
                                   ServerConnection& connection, GameClock& clock)
    : tiles_(tiles), sprites_(sprites), connection_(connection), clock_(clock) {
  worldLock.label = "VisualObjectList";
  ClearHitGrids();
  // The torches come first into the empty table, which holds them all.
  static_assert(std::tuple_size_v<decltype(DungeonTorches)> <= FixedObjectTable::kCapacity);
  for (const DungeonTorchRow& torch : DungeonTorches)
    (void)RegisterFixedObject(torch.x, torch.y, kTorchWorld, kTorchLight, torch.type);
}

VisualObjectList::~VisualObjectList() {
  ReleaseAll();
  FreeTimedSounds();
}

void VisualObjectList::ArrangeExitTeardown() {
  // Registered after the static globals were made, so it runs before any
  // of them (the sprite packs, the sound table) is destroyed.
  if (this != &TheVisualObjectList) return;
  // A local static is initialised once, so a repeated LoadObjectSprites registers no second
  // handler. The lambda names the global list because atexit takes a plain function without
  // captures.
  static const bool arranged = [] {
    std::atexit([] { TheVisualObjectList.TearDownBeforeExit(); });
    return true;
  }();
  (void)arranged;
}

void VisualObjectList::TearDownBeforeExit() {
  ReleaseAll();
  FreeTimedSounds();
  for (SpriteHandle& sprite : objectSprites) sprite.Release();
  Own.playerImage.Release();
}

void VisualObjectList::LoadObjectSprites() {
  ArrangeExitTeardown();
  // A loop of its own, because the one below skips types without a sprite name and these get a
  // highlight default too.
  for (int32_t type = 0; type < ObjectCatalogue::kSpriteCount; ++type)
    ObjectHighlightDefaults[size_t(type)] = ObjectCatalogue::HighlightDefault(type);
  for (int32_t type = 0; type < ObjectCatalogue::kSpriteCount; ++type) {
    const std::string name = ObjectCatalogue::SpriteName(type);
    if (name.empty()) continue;
    // The pack has traced the missing name; objects of this type show no sprite.
    try {
      sprites_.Load(objectSprites[size_t(type)], name, 0);
    } catch (...) {
    }
  }
  GameSoundTable[0].Load(ObjectCatalogue::kOpenDoorSound, kStaticSound);
  GameSoundTable[1].Load(ObjectCatalogue::kCloseDoorSound, kStaticSound);
  Own.playerObject.frame = 1;
  Own.playerObject.frameStep = 1;
  Own.playerObject.frameTick = 0;
  Own.playerObject.actionFrame = 0;
  Own.playerObject.facing = 2;
  Own.playerObject.acting = 0;
  Own.playerObject.behindWall = 1;
  Own.playerObject.frameDivisor = 1;
  Own.playerObject.actionDivisor = 1;
  SetKeepRange(15, 20);
}

// ReleaseDrawings spares the player's drawing, so it is freed here on its own. The range test
// comes first because playerDrawing serves as an array index.
void VisualObjectList::ReleaseAll() {
  RemoveAll();
  ReleaseDrawings();
  if (Own.playerDrawing >= 0 && Own.playerDrawing < kDrawingSlots &&
      drawingTable.drawingLoaded[size_t(Own.playerDrawing)])
    drawingTable.Free(Own.playerDrawing, true);
}

void VisualObjectList::RemoveAll() {
  objects.First();
  while (objects.Next()) KillObject();
  objectCount = 0;
}

void VisualObjectList::KillObject() {
  VisualObject* object = objects.Current();
  if (!object) return;
  try {
    // Unlinks the object before the delete, so that the list holds no pointer to freed memory.
    objects.RemoveCurrent();
    delete object;
  } catch (...) {
    LogFile log;
    log.SetFileName("Error.Log");
    log.SetMask(0xFFFFFFFF);
    log.Write(2, "KillObject");
    throw;
  }
  --objectCount;
}

void VisualObjectList::ReleaseDrawings() {
  for (int32_t n = 0; n < kDrawingCount; ++n)
    if (drawingTable.drawingLoaded[size_t(n)] && n != Own.playerDrawing) drawingTable.Free(n, true);
}

void VisualObjectList::FreeTimedSounds() {
  timedSounds.Lock();
  timedSounds.First();
  while (timedSounds.Current()) timedSounds.DeleteCurrent();
  timedSounds.Unlock();
}

bool VisualObjectList::RegisterFixedObject(int16_t x, int16_t y, uint8_t world, uint8_t light,
                                           int16_t type) {
  FixedObjectTable& t = fixedObjects;
  if (t.count >= FixedObjectTable::kCapacity) return false;
  // Ids count downwards: with nextId at -5 the new row gets -6, and nextId stays at the id last
  // given. A full table returns earlier and uses up no id.
  t.nextId = static_cast<int16_t>(t.nextId - 1);
  const size_t i = static_cast<size_t>(t.count);
  t.x[i] = x;
  t.y[i] = y;
  t.world[i] = world;
  t.light[i] = light;
  t.type[i] = type;
  t.id[i] = t.nextId;
  ++t.count;
  return true;
}

void VisualObjectList::SetViewSize(int32_t width, int32_t height) {
  View.SetSize(width, height);
}

void VisualObjectList::SetKeepRange(uint8_t x, uint8_t y) {
  View.SetKeepRange(x, y);
}
