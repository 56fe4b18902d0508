#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/CursorList.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteHandle.h"
#include "net/PacketFields.h"
#include "net/ServerConnection.h"
#include "platform/text/DeviceContext.h"
#include "platform/video/VideoSurface.h"
#include "tilemap/TileRandom.h"
#include "world/Drawing.h"
#include "world/DrawingSprites.h"
#include "world/DrawingTable.h"
#include "world/FixedObjectTable.h"
#include "world/GameClock.h"
#include "world/ObjectCatalogue.h"
#include "world/ObjectView.h"
#include "world/OwnFigure.h"
#include "world/TimedSound.h"
#include "world/VisualObject.h"
#include "world/WorldLock.h"
#include "world/WorldTileMap.h"

// The one list of the objects in view, and what the objects of a kind
// share: the item and scenery sprites, the creature and effect drawings with
// their sounds, the client's own fixed objects (the dungeon torches) and the
// player's own figure, which stands apart from the list. The figure (Own) and
// the objects' place on the view (View) are parts of their own, each with
// the rules it keeps. Every operation expects its caller to hold the world
// lock (Lock); none takes it itself.
class TextFont;

class VisualObjectList {
 public:
  static constexpr int32_t kDrawingSlots = DrawingTable::kSlots;
  static constexpr int32_t kDrawingCount = 78;  // numbers 0 to 77 are used
  static constexpr int32_t kDrawingSoundSlots = DrawingTable::kSoundSlots;

  // Registers the dungeon torches. The tile map, the drawings' sprite
  // access, the connection and the clock are the standard ones unless a
  // test gives its own.
  explicit VisualObjectList(WorldTileMap& tiles = WorldTileMap::Standard(),
                            DrawingSprites& sprites = DrawingSprites::Standard(),
                            ServerConnection& connection = TheServerConnection,
                            GameClock& clock = TheGameClock);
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

  // Objects entering and leaving. The server's types 329 to 10000 are
  // refused, as are a known id and an owner not in view (the player's id is
  // accepted as owner, without a link). A new object stands relative to the
  // view as it is, a pending step included; a paper doll not dressed yet
  // asks the server for its dress (packet 68).
  void AddObject(int32_t id, uint16_t type, int32_t worldX, int32_t worldY, int8_t light,
                 uint8_t classRequest, int32_t ownerId, uint8_t health);
  // The same for the object of a record, the server's or one the client makes
  // (an effect, linked to `ownerId` when that is not 0): at its signed position,
  // with its remapped type, its light, its kind as the class request and its
  // status as the health.
  void AddObject(const ObjectRecord& object, int32_t ownerId = 0);
  // Kills the object, or marks it to go once its dependants are gone.
  void RemoveObject(int32_t id);
  // True once the object is marked to go, or when there is none.
  bool IsObjectFinished(int32_t id);
  // A transient type starts an overlay and keeps the type; a door type
  // plays its door sound, starts its animation and returns 9; any other
  // rebuilds the hit grids and returns 1 (also for an unknown id).
  int32_t SetObjectType(int32_t id, uint16_t type);
  int32_t SetPlayerType(uint16_t type);
  // The player has moved by (dx, dy) tiles: every object shifts, those out
  // of the keep range go unless they have dependants, the fixed objects
  // that came into range enter, the grids and the light are rebuilt.
  void ScrollView(int8_t dx, int8_t dy);
  // The object light around the player from every object, and the daylight
  // with it once the world is ready (`force` forces the re-tint, `value` scales it).
  void ComputeLight(int32_t force, int32_t value);
  // Adds every fixed object of the player's world within the keep range.
  void SpawnFixedObjects();

  // The object sprite a carried item of the appearance shows: appearance 0
  // shows 274's, an appearance past the catalogue none.
  SpriteHandle* ItemSprite(uint16_t appearance);

  // Queries of the first object with an id (a missing one gives the answer
  // in brackets): an object that is not a transient form (false); not a
  // transient form at all, bounds included, nor overlaid (true).
  bool HasObject(int32_t id);
  bool IsPlainObject(int32_t id);
  int32_t FindIdByType(uint16_t type);
  // The last object on the view tile that is not an effect; 0 for none.
  int32_t GetIdAt(int32_t viewX, int32_t viewY);
  bool GetObjectTile(int32_t id, int32_t& viewX, int32_t& viewY);
  // The view tile of the object claiming the grid cell of a view-relative
  // mouse cell; false when none claims it.
  bool GetObjectTileAtCell(int32_t cellX, int32_t cellY, int32_t& viewX, int32_t& viewY);
  uint16_t GetObjectType(int32_t id);
  // Its name, or text 204 when it has none or there is no such object.
  std::string GetObjectName(int32_t id);
  // The keypad direction from the object towards the other one (the
  // player's own tile for the player's id or an unknown one), stored as the
  // object's facing when asked.
  int32_t FaceObject(int32_t id, int32_t otherId, bool store);
  // The light and health of an object, or the player's own light; a changed
  // light recomputes the object light.
  void SetObjectLight(int32_t id, int32_t unused1, uint8_t light, int32_t unused2, uint8_t health);
  // The Dither setting into every picture but the doors'.
  void SetDither();
  // Kept for its caller; changes nothing.
  void ToggleFlagAt(int32_t viewX, int32_t viewY);
  // Mode 0, 1 or 2 (others keep it), the highlights again and the grids.
  void SetHighlightMode(int32_t mode);
  // Flips between highlighting every creature and the class defaults.
  void ToggleHighlight();
  // The player's drawing by its type (another type keeps it), loaded and
  // dressed, with playerImage sized to it; the image and its wall pieces
  // stay when drawing and box are unchanged.
  void SelectPlayerDrawing(int32_t unused);
  void ReloadPlayerDrawing() { SelectPlayerDrawing(0); }

  // Moves and the draw order. The record's position, or with x -1 (FF FF)
  // a turn towards the player, is queued unless the object stands there
  // already; its status (1 to 127) and the two values of the move's end
  // apply at once: an effect removed when done leaves its follow-up type
  // (0: none) in its place. An unknown id is added from the record when it
  // gives a type.
  void MoveObject(const ObjectRecord& object, int32_t removeWhenDone = 0, int32_t followUpType = 0);
  // Applies one step, already taken off the queue, to the object under the
  // cursor: a slide to its tile (faster while more steps wait), an action
  // with its sounds, a turn, or facing the player. Failures are traced and
  // thrown on.
  void StepMoveQueue(MoveStep* step);
  // Drops the objects out of range or finished (leaving a finished effect's
  // follow-up in its place), then puts the list in painter's order: row by
  // row, and within a row flat doors, ownerless objects, owned ones by owner.
  void PruneAndSortObjects();

  // The draw pass, once a frame and in the tile map's redraws: the draw
  // order and the hit grids again, every object's animation and due step,
  // the objects in painter's order with the player's own figure before the
  // first object on or below its row, then the overhead texts and name
  // labels. The view's origin lies at (originX, originY) of `target`.
  // Objects and texts are drawn only on screen (the frame on BackSurface);
  // the redraws off screen rebuild the grids and move the player's
  // animation on. Failures are traced stage by stage and thrown on.
  void DrawObjects(int32_t originX, int32_t originY, bool playerWalking,
                   platform::VideoSurface* target, bool onScreen);

  // Texts and names. The overhead text, with a turn of the speaker when a
  // facing is given; where a paged text goes on (past its end: cleared).
  void SetObjectText(int32_t id, std::string_view text, uint32_t colour, uint8_t facing);
  void SetObjectTextOffset(int32_t id, int16_t offset);
  void SetObjectName(int32_t id, std::string_view name);
  void ClearObjectName(int32_t id);
  // Shows the object's name as its label, or asks the server for it (at
  // most once a second for the whole list).
  void UpdateObjectText(int32_t id);
  // The appearance of a character from its eight worn items (p1 to p8), and
  // its dress when the paper doll is loaded.
  void SetObjectEquipment(int32_t id, const std::array<uint16_t, 8>& items);
  static void FillAppearance(std::array<uint8_t, 32>& appearance,
                             const std::array<uint16_t, 8>& items);
  // An attack of one object on another (or an action without a target):
  // the step with its hit sound; an attacker of the player is highlighted
  // as an enemy.
  void QueueAction(int32_t attackerId, int32_t targetId, uint8_t unused, bool playFirstSound,
                   int8_t health);
  // A swing sound now and the object's hit sound a moment later.
  void AddSwingEffect(int32_t id, int8_t health);
  // Counts a hit on the object; the third puts a hit effect on the player's
  // tile and removes the object once the effect ends (askOnly: only true).
  bool CountHit(int32_t id, bool askOnly);
  // Texts, labels and overlays past their time, the timed sounds, drawings
  // unused for an hour; true when a text or label went.
  bool ExpireTexts();

  // Everything goes: the objects, every drawing with its sounds (the
  // player's own included), the player drawing's sounds.
  void ReleaseAll();
  // Kills every object.
  void RemoveAll();
  // Removes the object under the list's cursor; the walk in progress goes on
  // with the object after it. A failure is written to "Error.Log" and thrown on.
  void KillObject();
  // Releases every loaded drawing but the player's own, with its sounds.
  void ReleaseDrawings();

  // Keeps the list's cursor while a nested walk runs.
  void SaveCursor() { savedCursor = objects.CursorNode(); }
  void RestoreCursor() { objects.SetCursorNode(savedCursor); }

  // Appends a fixed object with the next negative id; false when the table is full.
  [[nodiscard]] bool RegisterFixedObject(int16_t x, int16_t y, uint8_t world, uint8_t light,
                                         int16_t type);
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
  // shared by every walk. No two share an id, and objectCount is their
  // count (AddObject, KillObject and RemoveAll keep it).
  CursorList<VisualObject> objects;
  int16_t objectCount = 0;
  std::array<SpriteHandle, ObjectCatalogue::kSpriteCount> objectSprites;
  // The shared drawings with their sounds.
  DrawingTable drawingTable;
  // Hit sounds waiting to play; their own lock guards them.
  CursorList<TimedSound> timedSounds;
  WorldLock worldLock;
  FixedObjectTable fixedObjects;
  // The player's own figure, apart from the objects.
  OwnFigure Own;
  // The objects' place on the view and the range they are kept in.
  ObjectView View;
  // The world's rand(): 0 to 32767 from the client's generator; tests seed it.
  TileRandom random{1};
  // The font of the overhead texts and name labels, which the start-up
  // makes; without it no text is drawn.
  TextFont* worldTextFont = nullptr;

 protected:
  // One copy of an object's text, at most three lines from `start`, its
  // last line at y; returns where the unshown rest begins (the length + 1
  // once all is shown, as without a font).
  virtual int32_t DrawWorldText(platform::DeviceContext& dc, int32_t x, int32_t y, uint32_t colour,
                                std::string& text, int32_t start);

  WorldTileMap& tiles_;
  DrawingSprites& sprites_;
  ServerConnection& connection_;
  GameClock& clock_;

 private:
  void FreeTimedSounds();

  CursorList<VisualObject>::Node* savedCursor = nullptr;
  // When UpdateObjectText last asked the server for a name.
  uint32_t lastNameRequestTime = 0;

  // The first object with the id, with the cursor on it; null for none.
  VisualObject* FindObject(int32_t id);
  bool InKeepRange(const VisualObject& obj) const;
  // The light an object gives the player's tile, 0 to its own light.
  static int32_t LightContribution(const VisualObject& obj);
  void SetObjectLightRange(int32_t max, int32_t min);
  void PlaceItem(VisualObject& obj);
  void SendInfoRequest(const VisualObject& obj);
  // Plays at the effects volume; silent at volume 0.
  static void PlayAtEffectsVolume(SoundObject& sound);
  void SlideTo(VisualObject& obj, const MoveStep& step, int32_t remaining);
  void StartAction(VisualObject& obj);
  void QueueHitSound(std::unique_ptr<SoundObject>& sound);
  void AddTimedSound(SoundObject& sound);
  // The object whose first step this is, or the player's own.
  VisualObject* ObjectOrPlayer(int32_t id);
  void ApplyHighlightParity();
  // A view position from a difference of tiles, kept within a signed byte.
  static int8_t ViewOffset(int32_t tiles);
  void ClaimCell(int32_t column, int32_t row, uint32_t distance, int32_t highlight,
                 int32_t id) const;
  // The player takes its place in the grids' row order before the first
  // object on or below its row; doors never delay it.
  static bool RasterizesThePlayerBefore(const VisualObject& obj);
  bool InGridRange(const VisualObject& obj) const;
  std::unique_ptr<Drawing> MakeDrawing(int32_t n);
  // The exit teardown of TheVisualObjectList, run before the globals it
  // releases into (the sprite packs, the sound table) are destroyed.
  void TearDownBeforeExit();
  void ArrangeExitTeardown();
  // One call of DrawObjects with its clip and draw options.
  class DrawPass;
};

extern VisualObjectList TheVisualObjectList;
