/*
 * Answers questions about the listed objects by id, type or tile, and applies light, dither and
 * highlight settings to them and to the player's own figure. The lookups by id or type use
 * FindObject or a walk of their own and so move the list's shared cursor; calling one inside
 * another walk means saving the cursor first. Highlights are stored on the objects and reach the
 * hit grids when these are rebuilt.
 */
#include "core/ClientConfig.h"
#include "core/LanguageText.h"
#include "world/Facing.h"
#include "world/HitGrid.h"
#include "world/ObjectCatalogue.h"
#include "world/Player.h"
#include "world/VisualObjectList.h"

namespace {

constexpr int kUnknownNameText = 204;
constexpr int32_t kPaperDoll = 71;
// What an item of appearance 0 shows.
constexpr uint16_t kDefaultItemSprite = 274;

bool InTransientBand(uint16_t type) {
  return (type >= 15000 && type <= 20000) || (type >= 25000 && type <= 30000);
}

// The creature and character types the player's own object can take.
bool IsPlayerBodyType(uint16_t type) {
  return (type >= 10005 && type <= 10012) || (type >= 20001 && type <= 20045);
}

}  // namespace

// Null for an appearance past the end of the table. The pointer leads into the list's own table,
// so the caller must not free it.
SpriteHandle* VisualObjectList::ItemSprite(uint16_t appearance) {
  if (appearance >= objectSprites.size()) return nullptr;
  return &objectSprites[appearance == 0 ? kDefaultItemSprite : appearance];
}

bool VisualObjectList::HasObject(int32_t id) {
  const VisualObject* obj = FindObject(id);
  return obj && !ObjectCatalogue::IsTransientType(obj->type);
}

// An id not in the list counts as plain; a transient type or a running overlay does not.
bool VisualObjectList::IsPlainObject(int32_t id) {
  const VisualObject* obj = FindObject(id);
  return !obj || (!InTransientBand(obj->type) && obj->overlayActive == 0);
}

int32_t VisualObjectList::FindIdByType(uint16_t type) {
  objects.First();
  while (objects.Next())
    if (objects.Current()->type == type) return objects.Current()->id;
  return 0;
}

// Walks from the tail, so of several objects on one tile the last in painter's order wins; types
// above 30000 are passed over.
int32_t VisualObjectList::GetIdAt(int32_t viewX, int32_t viewY) {
  objects.Last();
  while (objects.Prev()) {
    const VisualObject& obj = *objects.Current();
    if (obj.viewX == viewX && obj.viewY == viewY && obj.type <= 30000) return obj.id;
  }
  return 0;
}

// Leaves both outputs untouched when the id is not found, which FaceObject relies on.
bool VisualObjectList::GetObjectTile(int32_t id, int32_t& viewX, int32_t& viewY) {
  const VisualObject* obj = FindObject(id);
  if (!obj) return false;
  viewX = obj->viewX;
  viewY = obj->viewY;
  return true;
}

bool VisualObjectList::GetObjectTileAtCell(int32_t cellX, int32_t cellY, int32_t& viewX,
                                           int32_t& viewY) {
  const int32_t id = IdGrid.Get(cellX + 11, cellY + 16);
  if (id == 0) return false;
  GetObjectTile(id, viewX, viewY);
  return true;
}

uint16_t VisualObjectList::GetObjectType(int32_t id) {
  const VisualObject* obj = FindObject(id);
  return obj ? obj->type : 0;
}

std::string VisualObjectList::GetObjectName(int32_t id) {
  const VisualObject* obj = FindObject(id);
  if (!obj || obj->name.empty()) return TheLanguageText.GetText(kUnknownNameText);
  return obj->name;
}

int32_t VisualObjectList::FaceObject(int32_t id, int32_t otherId, bool store) {
  // View offsets are counted from the player, so (0, 0) is his tile; an unknown other id is
  // treated as being there too. For an object at (3, -2) the difference is then (-3, 2).
  int32_t tx = 0, ty = 0;
  if (otherId != ThePlayer.id) GetObjectTile(otherId, tx, ty);
  VisualObject* obj = FindObject(id);
  const int32_t direction = obj ? Facing::OfSigns(tx - obj->viewX, ty - obj->viewY) : 2;
  if (obj && store) obj->facing = static_cast<uint8_t>(direction);
  return direction;
}

void VisualObjectList::SetObjectLight(int32_t id, int32_t, uint8_t light, int32_t, uint8_t health) {
  bool changed = false;
  if (id == ThePlayer.id) {
    changed = ThePlayer.playerLight != static_cast<int8_t>(light);
    ThePlayer.playerLight = static_cast<int8_t>(light);
  } else if (VisualObject* obj = FindObject(id)) {
    obj->health = health;
    changed = obj->light != static_cast<int8_t>(light);
    obj->light = static_cast<int8_t>(light);
  }
  // A change can widen or narrow the range, so it is worked out again in full; an unchanged light
  // saves the walk.
  if (changed) ComputeLight(0, 100);
}

void VisualObjectList::SetDither() {
  const uint32_t dither = TheClientConfig.Dither.load();
  objects.First();
  while (objects.Next()) {
    VisualObject& obj = *objects.Current();
    if (!ObjectCatalogue::IsDoor(obj.type)) obj.image.SetTranslucent(dither);
  }
  Own.playerImage.SetTranslucent(dither);
}

void VisualObjectList::ToggleFlagAt(int32_t, int32_t) {}

void VisualObjectList::ApplyHighlightParity() {
  // An odd count gives highlight 2 to the player and to types from 10001 up. An even one sets it
  // from the object class, and class 4 keeps what it has.
  const bool all = ThePlayer.HighlightToggleCount % 2 != 0;
  objects.First();
  while (objects.Next()) {
    VisualObject& obj = *objects.Current();
    if (all) {
      if (obj.type >= 10001) obj.highlight = 2;
    } else if (obj.objectClass == 1) {
      obj.highlight = 0;
    } else if (obj.objectClass == 2) {
      obj.highlight = 3;
    } else if (obj.objectClass == 3) {
      obj.highlight = 2;
    }
  }
  Own.playerObject.highlight = all ? 2 : 0;
}

void VisualObjectList::SetHighlightMode(int32_t mode) {
  if (mode >= 0 && mode <= 2) ThePlayer.HighlightMode = mode;
  // Highlights come first, because the rebuild copies them into the grids and compares them with
  // the mode.
  ApplyHighlightParity();
  RebuildGrids();
}

void VisualObjectList::ToggleHighlight() {
  ++ThePlayer.HighlightToggleCount;
  ApplyHighlightParity();
}

void VisualObjectList::SelectPlayerDrawing(int32_t) {
  Own.playerImage.SetTranslucent(TheClientConfig.Dither.load());
  // Other types keep the drawing chosen before.
  if (IsPlayerBodyType(Own.playerObject.type))
    Own.playerDrawing = ObjectCatalogue::DrawingNumberOf(Own.playerObject.type);
  const int32_t n = Own.playerDrawing;
  LoadDrawing(n);
  if (n < 0 || n >= kDrawingCount || !drawingTable.drawings[size_t(n)]) return;
  Drawing& drawing = *drawingTable.drawings[size_t(n)];
  if (n == kPaperDoll) drawing.Dress(&Own.playerObject);
  // Made again only when it changes: the maintenance pass selects on every
  // round, and a new image would lose the wall pieces drawn into it.
  const OwnFigure::ImageBox box{n, drawing.boxWidth + 32, drawing.boxHeight + 16, drawing.boxX,
                                drawing.boxY};
  // Without a surface the image is made again even if the box is the same.
  if (box == Own.playerImageBox && Own.playerImage.GetSurface()) return;
  Own.playerImage.Release();
  // An image the display refuses is traced and ends the game (Sprite::Create).
  (void)Own.playerImage.Create(static_cast<uint16_t>(box.width), static_cast<uint16_t>(box.height),
                               1, 0, static_cast<int16_t>(box.x), static_cast<int16_t>(box.y), 0,
                               0);
  Own.playerImageBox = box;
}
