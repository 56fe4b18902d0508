#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/CursorList.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteHandle.h"
#include "world/Drawing.h"
#include "world/DrawingSprites.h"
#include "world/FixedObjectTable.h"
#include "world/ObjectCatalogue.h"
#include "world/TimedSound.h"
#include "world/VisualObject.h"
#include "world/WorldLock.h"
#include "world/WorldTileMap.h"

// The one list of the objects in view, and what the objects of a kind
// share: the item and scenery sprites, the creature and effect drawings with
// their sounds, the client's own fixed objects (the dungeon torches) and the
// player's own object, which stands apart from the list. Every operation
// expects its caller to hold the world lock (Lock); none takes it itself.
class VisualObjectList {
 public:
  static constexpr int32_t kDrawingSlots = 100;
  static constexpr int32_t kDrawingCount = 78;  // numbers 0 to 77 are used
  static constexpr int32_t kDrawingSoundSlots = 11;

  // Registers the dungeon torches. The tile map and the drawings' sprite
  // access are the standard ones unless a test gives its own.
  explicit VisualObjectList(WorldTileMap& tiles = WorldTileMap::Standard(),
                            DrawingSprites& sprites = DrawingSprites::Standard());
  virtual ~VisualObjectList();
  VisualObjectList(const VisualObjectList&) = delete;
  VisualObjectList& operator=(const VisualObjectList&) = delete;

  // The world lock; the tag names the call site for the thread statistics
  // (0: not timed).
  void Lock(int32_t tag) { worldLock.Lock(tag); }
  void Unlock(int32_t tag) { worldLock.Unlock(tag); }

  // Loads the object sprites and the door sounds, once at start-up. A sprite
  // the packs lack leaves its entry empty (objects of that type show none).
  void LoadObjectSprites();

  // Creates and loads drawing n (0 to 77) with its sounds, once; other
  // numbers load nothing. A failure frees what the load took, traces
  // "* ERR = x10, n" and throws; the next call tries again.
  int32_t LoadDrawing(int32_t n);
  // Prepares a new creature, character, corpse or effect object of `type`
  // from its drawing: sounds, footprint, frame counts, its image with the
  // wall pieces in front of it.
  void SetupCreature(int32_t type, VisualObject& obj);
  // Draws the tall tiles in front of the player's figure (frame `frame` of
  // its pose) into playerImage through `tiles`; nothing until the player's
  // drawing is loaded. The mode names the call site.
  void DrawPlayerOverlap(WorldTileMap& tiles, int32_t frame, int32_t mode);

  // Everything goes: the objects, every drawing with its sounds (the
  // player's own included), the player drawing's sounds.
  void ReleaseAll();
  // Kills every object.
  void RemoveAll();
  // Removes the object under the list's cursor; the walk in progress goes on
  // with the object after it.
  void KillObject();
  // Releases every loaded drawing but the player's own, with its sounds.
  void ReleaseDrawings();

  // Keeps the list's cursor while a nested walk runs.
  void SaveCursor() { savedCursor = objects.CursorNode(); }
  void RestoreCursor() { objects.SetCursorNode(savedCursor); }

  // Appends a fixed object with the next negative id; false when the table is full.
  bool RegisterFixedObject(int16_t x, int16_t y, uint8_t world, uint8_t light, int16_t type);
  // The view size in tiles (the tile map passes 20 and 30).
  void SetViewSize(int32_t width, int32_t height);
  void SetKeepRange(uint8_t x, uint8_t y);

  // Writes the object's footprint (the player's own for null) into the hit
  // grids, where it claims each cell by its distance from the footprint's
  // centre and by the highlight mode. Does nothing while a box is drawn in
  // front or the help is shown.
  void RasterizeObject(const VisualObject* obj) const;
  // Empties the hit grids and rasterizes every object again, the player
  // before the first object on or below its row.
  void RebuildGrids();

  // The objects in view, in draw order after each pruning; one cursor
  // shared by every walk.
  CursorList<VisualObject> objects;
  std::array<SpriteHandle, ObjectCatalogue::kSpriteCount> objectSprites;
  std::array<std::unique_ptr<Drawing>, kDrawingSlots> drawings;
  std::array<uint8_t, kDrawingSlots> drawingLoaded{};
  // The sound ids loaded with each drawing; a 0 ends a row.
  std::array<std::array<uint16_t, kDrawingSoundSlots>, kDrawingSlots> drawingSounds{};
  CursorList<VisualObject>::Node* savedCursor = nullptr;
  // Hit sounds waiting to play; their own lock guards them.
  CursorList<TimedSound> timedSounds;
  WorldLock worldLock;
  int32_t playerIdleStarted = 0;
  FixedObjectTable fixedObjects;
  // The player's own object; never in `objects`.
  VisualObject playerObject;
  std::atomic<uint8_t> playerWalkFacing{2};
  int8_t playerDrawing = -1;  // -1: none yet
  int16_t objectCount = 0;
  uint8_t halfViewWidth = 0;
  uint8_t halfViewHeight = 0;
  uint8_t keepRangeX = 0;
  uint8_t keepRangeY = 0;
  uint32_t lastNameRequestTime = 0;
  Sprite playerImage;

 protected:
  WorldTileMap& tiles_;
  DrawingSprites& sprites_;

 private:
  // Releases one drawing slot: the drawing goes, and each of its sounds
  // loses a user (all of them when forced).
  void FreeDrawing(int32_t n, bool forceSounds);
  void FreeTimedSounds();
  void ClaimCell(int32_t column, int32_t row, uint32_t distance, int32_t highlight,
                 int32_t id) const;
  // The player takes its place in the grids' row order before the first
  // object on or below its row; doors never delay it.
  static bool RasterizesThePlayerBefore(const VisualObject& obj);
  bool InGridRange(const VisualObject& obj) const;
  // The disk icon over the last frame while a drawing loads in the game view.
  void ShowLoadingIndicator();
  std::unique_ptr<Drawing> MakeDrawing(int32_t n);
  // The exit teardown of TheVisualObjectList, run before the globals it
  // releases into (the sprite packs, the sound table) are destroyed.
  void TearDownBeforeExit();
  void ArrangeExitTeardown();
};

extern VisualObjectList TheVisualObjectList;
