#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Sprite.h"
#include "graphics/SpriteHandle.h"
#include "graphics/text/TextFont.h"
#include "platform/threads/RecursiveLock.h"
#include "platform/threads/Thread.h"
#include "platform/video/VideoSurface.h"
#include "platform/video/VideoTypes.h"
#include "tilemap/CustomWallSet.h"
#include "tilemap/CustomWallTable.h"
#include "tilemap/FrameClock.h"
#include "tilemap/RedrawFlags.h"
#include "tilemap/ScrollRing.h"
#include "tilemap/SpriteSlots.h"
#include "tilemap/TileArea.h"
#include "tilemap/TileArt.h"
#include "tilemap/TileBlender.h"
#include "tilemap/TileCatalogue.h"
#include "tilemap/TileGeometry.h"
#include "tilemap/TileGraphics.h"
#include "tilemap/TileRandom.h"
#include "tilemap/TileRecipes.h"
#include "tilemap/TileSetWorld.h"
#include "tilemap/ViewFade.h"
#include "tilemap/ViewSurfaces.h"
#include "tilemap/VisibleWindow.h"
#include "tilemap/WorldMaps.h"

// The fixed cell noise of the tile drawing: 215 values from 1 to 11, drawn
// once from the client's generator with a fixed seed, the same on every run.
struct TileNoiseTable {
  static constexpr uint32_t kSeed = 0x54494C45;
  static constexpr size_t kCount = 215;
  static constexpr uint32_t kMinimum = 1;
  static constexpr uint32_t kLimit = 12;  // exclusive

  TileNoiseTable();

  uint32_t state;
  uint32_t minimum = kMinimum;
  uint32_t limit = kLimit;
  std::array<uint16_t, kCount> values{};
};

// The one tile map and tile view: the area of the world around the player,
// the window of ids around the view, the view surfaces, the tile catalogue
// and the custom wall sets. Start-up configures the sizes and world files
// and calls Create; from then on the packet handlers load areas and move the
// view and the drawing thread presents it, all under Lock. Its state lies in
// parts of their own, each with the rules it keeps: the sizes (Geometry), the
// worlds' files (Maps), the area around the player (Region), the window of
// ids (Window), the surfaces (Surfaces), the ring and its scroll (Scroll), the
// fade-in (Fade), the redraw flags (Redraw), what Create makes (Art) and the
// custom wall sets (Walls).
//
// The world model builds above the tile map; it is reached only through the
// attached TileSetWorld.
class TileSet {
 public:
  static constexpr int32_t kTileIds = TileCatalogue::kTileIds;
  // Cells of margin around the view in the visible-id buffer.
  static constexpr int32_t kSquare = TileGeometry::kSquare;
  static constexpr int32_t kMaxWallSets = 1000;
  // Slots per wall group; a set takes one slot of every group, and the last
  // slot is never used, so at most nine sets exist.
  static constexpr int32_t kWallGroupSlots = CustomWallTable::kGroupSlots;
  static constexpr int32_t kMaxCustomSets = CustomWallTable::kMaxSets;
  static constexpr uint16_t kBlackTileId = 20;
  static constexpr uint16_t kEmptyAreaId = 0x1414;
  // World map files are cut into blocks of 128 x 128 tiles, 24 x 24 of them,
  // found through a table of their file positions; the area holds 2 x 2.
  static constexpr int32_t kBlockSize = 128;
  static constexpr int32_t kBlocksPerRow = 24;
  static constexpr uint32_t kBlockTableBytes = 4 * kBlocksPerRow * kBlocksPerRow;
  static constexpr uint32_t kBlockStreamBytes = 2 * kBlockSize * kBlockSize;
  // Ids from here on are runs in a block stream.
  static constexpr uint16_t kRunBase = 4096;
  static constexpr uint32_t kKeepAliveEveryMs = 1000;
  static constexpr uint32_t kAfterLoadPauseMs = 100;
  static constexpr uint16_t kKeepAlivePacket = 10;
  // The panel sprites, loaded and never drawn.
  static constexpr std::array<const char*, 4> kPanelSpriteNames = TileArt::kPanelSpriteNames;
  // The client's one custom wall set.
  static constexpr int32_t kFenceBaseId = 3184;
  static constexpr const char* kFenceName = "Fence";
  static constexpr int32_t kFenceVariants = 3;
  static constexpr int32_t kFenceKinds = 2;
  // User texts of the labels of the hit-point, mana and experience bars.
  static constexpr std::array<int, 3> kBarLabelTexts = TileArt::kBarLabelTexts;
  // The ring: WorldSurface addressed modulo its size (see ScrollRing).
  static constexpr int32_t kRingWidth = ScrollRing::kWidth;
  static constexpr int32_t kRingHeight = ScrollRing::kHeight;
  static constexpr int32_t kScrollSteps = ScrollRing::kSteps;
  // The status bars: 91 pixels of a row from y 14 to 21, the empty part in 91.
  static constexpr int32_t kBarWidth = 91;
  static constexpr int32_t kBarTop = 14;
  static constexpr int32_t kBarBottom = 21;
  static constexpr uint8_t kBarEmptyColor = 91;
  static constexpr std::array<int32_t, 3> kBarLeft = {280, 400, 520};
  static constexpr std::array<int32_t, 3> kBarLabelLeft = {258, 378, 498};
  // The fill colour of each sixth of a bar, per bar.
  static constexpr std::array<std::array<uint8_t, 7>, 3> kBarColors = {{
      {97, 208, 210, 223, 40, 41, 28},
      {18, 7, 220, 252, 9, 10, 8},
      {109, 108, 107, 106, 105, 104, 103},
  }};
  static constexpr int64_t kHelpHintExperience = 200;
  static constexpr uint8_t kFadeStep = ViewFade::kStep;

  TileSet();
  virtual ~TileSet();
  TileSet(const TileSet&) = delete;
  TileSet& operator=(const TileSet&) = delete;

  // Configuration, before Create.
  void SetTileSize(int8_t width, int8_t height);
  // The view is (width + 1) x (height + 1) tiles; the world model is told so.
  void SetViewSize(int8_t width, int8_t height);
  // A smaller shown view; nothing calls it.
  void SetShownViewSize(int8_t width, int8_t height);
  void SetBufferSize(int16_t width, int16_t height);
  void SetMapSize(int16_t width, int16_t height);
  // Room for `count` world file names; the names added before are dropped.
  void SetWorldFileCount(int8_t count);
  // Adds the next world's file name; false, and nothing stored, beyond the count.
  [[nodiscard]] bool AddWorldFile(std::string_view name);

  // Allocates the buffers, makes the three view surfaces, fills the tile
  // catalogue, registers the fence and loads the tile map's own sprites and
  // texts. All or nothing: a size of 0, a surface the display refuses (the
  // game then ends) or a sprite the packs lack throws, and leaves the tile
  // set as it was. Called once.
  void Create();
  bool IsCreated() const { return created_; }

  // The TileSet lock: recursive, no time-out; the tag (below 200) names the
  // call site's section in the thread time statistics.
  void Lock(int32_t tag);
  void Unlock(int32_t tag);

  // Byte stores without the lock.
  void SetRedrawFlag() { Redraw.Set(); }
  void RestoreFlag() { Redraw.Keep(); }
  void SaveFlag() { Redraw.PutBack(); }

  // The world model; without one attached, the tile set's own, which keeps
  // only the player's tile. A world attached after the view was sized learns
  // its size, so that it places the player's figure and speech on the view.
  void AttachWorld(TileSetWorld* world) {
    world_ = world ? world : &ownWorld_;
    if (Geometry.ShownWidth > 0) world_->SetViewSize(Geometry.ShownWidth, Geometry.ShownHeight);
  }
  TileSetWorld& WorldModel() const { return *world_; }
  // The loads and draws of sprites; tests attach one that records them.
  void SetGraphics(TileGraphics* graphics) { graphics_ = graphics ? graphics : &OwnGraphics(); }
  TileGraphics& Graphics() const { return *graphics_; }

  // Custom wall sets. A set takes ids baseId to baseId + 9 and two per
  // exception kind; variants is 1 to 3, kinds 0 to 5. Throws, registering
  // nothing, for a tenth set, a bad count or ids beyond the table.
  void AddCustomWallSet(int32_t baseId, std::string_view name, int32_t variants, int32_t kinds);
  // The one set of the client: "Fence" from id 3184, 3 variants, 2 kinds.
  void AddFenceWalls();

  // The catalogue. Runs the loader of `id`, or the Load of the wall set
  // registered for it; false when the id has neither (or lies outside the
  // table). A loader's failure throws.
  [[nodiscard]] bool LoadTile(int32_t id);
  // Gives back every pack sprite the catalogue and the wall sets hold; the
  // loads after it take them again (the packs they came from are gone: a
  // test's new game folder).
  void ReleaseTileSprites();
  // Reads "Black Tile" into BlackTile (once).
  void LoadBlackTile();
  // Area loading. Loads the area of `world` whose top-left cell shows world
  // cell (x0, y0) (the player less half the area), aligned to the blocks,
  // and preloads the graphics of every id of the world's tile list, keeping
  // the connection alive meanwhile. All or nothing: the area, xPos, yPos and
  // World change only once the blocks are read and the preload succeeded;
  // otherwise it throws and leaves them as they were. Refuses a world
  // without a file name and an origin that puts the player outside the world.
  void LoadArea(int32_t x0, int32_t y0, int32_t world);
  // Decodes one block's run-length stream into 16384 ids; cells the stream
  // does not reach stay as they were, a run is cut at the block's end.
  static void DecodeBlock(const uint8_t* stream, size_t bytes, uint16_t* ids);

  // View composition. Loads the area around (x, y) of `world` and rebuilds
  // the whole view into WorldSurface and ComposeSurface, with the objects;
  // with fade the next swap starts a fade-in. A failed load changes nothing.
  void Teleport(int32_t x, int32_t y, int32_t world, int32_t fade);
  // Rebuilds the whole view at rest from the area around xPos, yPos: the
  // window, both passes into the ring from its origin, the composed picture
  // with the objects.
  void RebuildView();
  // Fills `image` with its colour key and draws into it the tiles of 2000
  // and above that stand in front of an object on view cell (a, b); 1 when it
  // drew any, else 0.
  int32_t DrawOverlap(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f,
                      Sprite& image, int32_t mode);
  // Where an object on view cell (a, b) stands beside a table below it: dy
  // -3 and the table's level; nothing changes without one.
  void GetObjectOffset(int32_t a, int32_t b, int32_t& dx, int32_t& dy, int8_t& level) const;
  // True when one of the 5 x 5 area cells around (xPos + dx, yPos + dy) holds id.
  bool IsTileNear(int32_t dx, int32_t dy, int32_t id) const {
    return Region.IsTileNear(dx, dy, id);
  }
  // True when visible cell (36 + dx, 41 + dy) holds an id above 1499.
  bool IsObjectCell(int8_t dx, int8_t dy) const;
  // The object pass into ComposeSurface at its resting origin.
  void DrawObjectsIntoCompose();
  // The id of a visible-buffer cell; an index outside the buffer is traced
  // and throws.
  uint16_t VisibleId(int64_t index) const { return Window.Id(index); }
  uint16_t VisibleId(int32_t column, int32_t row) const {
    return Window.Id(static_cast<int64_t>(row) * Geometry.WindowColumns() + column);
  }

  // Draws the graphics of one cell with the id's recipe, or by the default
  // path (the custom wall set registered for the id, else the black tile), at
  // (x, y) on the target; the word is passed on to every sprite draw unread.
  // DrawColumn and DrawRow name the cell. With floor-only set only floor ids
  // (up to 1499) are drawn; with no-shadow set this thread's run-length
  // sprites draw without their shadows and some ornaments are left out;
  // translucent is given to the two water ids only. False when floor-only
  // refused the id or its draw failed; a failure is logged to "Error.Log".
  bool DrawTile(int32_t x, int32_t y, int32_t id, const platform::Rect* clip, uint16_t word,
                const platform::Rect* wrap, bool floorOnly, platform::VideoSurface* target,
                bool noShadow, int32_t translucent);
  // The random source of the variants R and "rand mod k"; tests and
  // benchmarks put a constant one in its place (null: the tile set's own).
  void SetRandom(TileRandom* random) { random_ = random ? random : &ownRandom_; }
  TileBlender& Blender() { return blender_; }

  // Scrolling. Moves the view one tile to the player's new position (at most
  // one tile away on each axis), the player's tile with it: reloads the area
  // when the player nears its edge, draws the strip of cells the step
  // uncovers into the ring and composes the moved view, to be shown by the
  // next swap as a smooth scroll. Returns the step's keypad direction code.
  // While the last move waits for its swap, nothing changes and the code of
  // that move comes back. A longer step throws and changes nothing; so does
  // a reload that fails (the move is undone).
  int32_t Move(int32_t newX, int32_t newY);
  // Reloads the area around the player when xPos or yPos left the band
  // where the view lies inside the area.
  void CheckReload();
  // Draws into the ring what a step uncovers: bit 0 the new row, bit 1 the
  // new column; then composes the moved view with its objects.
  void DrawEdgeStrip(int32_t mask);
  // Hands a finished move or rebuild to the presentation.
  void SwapViewSurfaces();
  // Rebuilds ViewSurface from the ring at the shown offset, with the objects.
  void ScrollBlit();
  // Puts one frame on the back surface: the view (a step further into the
  // scroll), the debug texts, the objects, the highlight sign, the labels
  // and bars once the fade-in has ended, and the next fade-in step.
  // `walking` is the drawing thread's walk flag, given to the object pass.
  void Render(uint8_t walking);
  // Redraws the water of the view translucent on the back surface; nothing calls it.
  void AnimateWater();
  // The keypad code of a step: 6 right, 4 left, 2 down, 8 up, 3, 9, 1, 7 the
  // diagonals; 0 for anything else.
  static int32_t DirectionCode(int32_t dx, int32_t dy);
  // What the start-up hands in for the frames: the large and small game
  // fonts and the "Attack Cursor" sprite (each may be null: not drawn).
  void SetFrameArt(TextFont* largeFont, TextFont* smallFont, Sprite* attackCursor) {
    largeFont_ = largeFont;
    smallFont_ = smallFont;
    attackCursor_ = attackCursor;
  }
  // Frames per second of the last frame.
  float FrameRate() const { return Frames.Rate; }

  // The catalogue slot of a sprite name, or null when no loader names it yet.
  SpriteHandle* CatalogueSprite(std::string_view name) const { return slots_.Find(name); }

  // The tile set's state, in parts that each keep their own rules.
  // Whether the next frame rebuilds the view from the ring.
  RedrawFlags Redraw;
  // The fade-in after a teleport.
  ViewFade Fade;
  // What Create makes once: the loaders, the black tile, the panel.
  TileArt Art;
  TileNoiseTable NoiseTable;
  // The sizes of tiles, the view, its window and surfaces.
  TileGeometry Geometry;
  // The worlds' map files and size.
  WorldMaps Maps;
  // The area of the world around the player.
  TileArea Region;
  // The ids around the view, and the cell being drawn.
  VisibleWindow Window;
  // The custom wall sets and their sprites.
  CustomWallTable Walls;
  // The picture composed, the picture presented and the ring.
  ViewSurfaces Surfaces;
  // The view's place in the ring and the scroll of its last step.
  ScrollRing Scroll;
  FrameClock Frames;

 private:
  static TileGraphics& OwnGraphics();

  void RunLoader(const TileLoader& loader);
  void LoadGrid(const TerrainGrid& grid);
  // A terrain sprite that is not RAW ends the game: the exit message, and the
  // quit routine started on a thread of its own (the caller holds the lock).
  [[noreturn]] void RefuseGrid(const std::string& spriteName);

  // The view passes over the whole visible buffer into WorldSurface.
  void DrawFloorPass(const platform::Rect& clip);
  // The cells of 1500 and above of a span of the visible buffer, rows top to
  // bottom and each row right to left, cell (j, i) at origin + the tile size
  // times (j, i).
  struct CellSpan {
    int32_t firstRow, lastRow;
    int32_t rightColumn, leftColumn;
  };
  void DrawStandingCells(const CellSpan& span, int32_t originX, int32_t originY,
                         const platform::Rect& clip, const platform::Rect* wrap);
  // A cell's floor: its own id below 1499, else the first neighbour that
  // draws one in floor-only mode.
  void DrawFloor(int32_t column, int32_t row, int32_t x, int32_t y, const platform::Rect* clip,
                 const platform::Rect* wrap);
  void SetRestingRects();
  // Copies the four ring quadrants of Scroll.WrapSource into a view surface.
  void CopyRing(platform::VideoSurface& target);
  // The strips of a step, into the ring.
  void DrawRowStrip(const platform::Rect& ring);
  void DrawColumnStrip(const platform::Rect& ring);
  // The frame's parts on the back surface.
  void DrawDebugTexts(const platform::SurfacePtr& back);
  void DrawLabels(const platform::SurfacePtr& back, const TileSetPlayerBars& bars);
  // Bar 0 to 2 showing value of maximum; each fill's failure traces its
  // line (when given).
  void DrawBar(platform::VideoSurface& back, int32_t bar, int64_t value, int64_t maximum,
               const char* filledLine, const char* emptyLine);

  // The values a recipe's selectors read for the cell being drawn.
  struct CellVariables {
    int64_t c;
    int64_t r;
    uint32_t H;
    uint32_t R;
  };
  CellVariables Variables(uint32_t r) const;
  int32_t Select(const TileSelector& select, const CellVariables& cell);
  void RunRecipe(const TileRecipe& recipe, int32_t x, int32_t y, const TileDrawTarget& on,
                 bool noShadow, int32_t translucent, const CellVariables& cell);
  void DrawRecipeDraw(const TileRecipeDraw& draw, int32_t x, int32_t y, const TileDrawTarget& on,
                      int32_t translucent, const CellVariables& cell);
  // Which of a draw's names the cell picks, and its loaded slot.
  int32_t SlotIndex(const TileRecipeDraw& draw, const CellVariables& cell);
  SpriteHandle& RecipeSlot(const TileRecipeDraw& draw, int32_t index) const;

  platform::RecursiveLock lock_;
  TileSetWorld ownWorld_;
  TileSetWorld* world_ = &ownWorld_;
  TileGraphics* graphics_ = &OwnGraphics();
  SpriteSlots slots_;
  // Loaders that have loaded every sprite of theirs: running them again
  // would load nothing more (slots stay loaded until the end).
  std::vector<uint8_t> loaderDone_;
  // The slot of every name the recipes draw, by TileRecipes::SlotNames index.
  std::vector<SpriteHandle*> recipeSlots_;
  TileBlender blender_;
  TileRandom ownRandom_;
  TileRandom* random_ = &ownRandom_;
  platform::Thread quitThread_;
  bool quitStarted_ = false;
  bool created_ = false;
  TextFont* largeFont_ = nullptr;
  TextFont* smallFont_ = nullptr;
  Sprite* attackCursor_ = nullptr;
  uint32_t waterCounter_ = 0;
};

// Holds the TileSet lock for a scope.
class TileSetLockGuard {
 public:
  TileSetLockGuard(TileSet& tiles, int32_t tag) : tiles_(tiles), tag_(tag) { tiles_.Lock(tag_); }
  ~TileSetLockGuard() { tiles_.Unlock(tag_); }
  TileSetLockGuard(const TileSetLockGuard&) = delete;
  TileSetLockGuard& operator=(const TileSetLockGuard&) = delete;

 private:
  TileSet& tiles_;
  int32_t tag_;
};

// The one tile map of the client.
extern TileSet TheTileSet;
