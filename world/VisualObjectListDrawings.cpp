/*
 * Loads catalogue drawings on first use into a table shared by the whole object list, and fits
 * objects to the drawing they show. LoadDrawing builds a table slot through MakeDrawing and loads
 * its sounds; SetupCreature calls it first, then copies sounds, footprint, box and frame counts
 * onto the object, so the draw pass can step the animation from the object's own fields.
 * SetupCreature and DrawPlayerOverlap both end up handing the current frame to the tile map, which
 * works on the wall image later drawn over the figure. DrawPlayerOverlap loads nothing itself, so
 * the player's drawing has to be in the table beforehand.
 */
#include <string>

#include "audio/GameSoundTable.h"
#include "core/ClientConfig.h"
#include "core/TimedMessage.h"
#include "core/TraceLog.h"
#include "graphics/ActivityIcons.h"
#include "world/AppearanceCatalogue.h"
#include "world/FrameSetDrawing.h"
#include "world/PuppetDrawing.h"
#include "world/Sprite3D.h"
#include "world/VisualObjectList.h"

namespace {

constexpr uint32_t kStaticSound = 2;

// The same ranges as CollapsesAsCorpse in the draw pass; keep them equal, since SetupCreature sets
// the overlay frame that StepCorpse then advances.
bool IsTransient(int32_t type) {
  return (type >= 15000 && type <= 19999) || (type >= 25000 && type <= 29999);
}

}  // namespace

// The load kind picks both the class and the loader. The numbers in `counts` are positional and
// mean whatever that loader's parameters mean. n is not checked here; LoadDrawing has done so. If
// a loader throws, the local pointer destroys the drawing and the table slot is never assigned.
std::unique_ptr<Drawing> VisualObjectList::MakeDrawing(int32_t n) {
  const AppearanceCatalogue::DrawingEntry& e = AppearanceCatalogue::DrawingEntryOf(n);
  const auto& c = e.counts;
  using AppearanceCatalogue::LoadKind;
  std::unique_ptr<Drawing> drawing;
  switch (e.load) {
    case LoadKind::kFrames:
      drawing = std::make_unique<FrameSetDrawing>(sprites_);
      break;
    case LoadKind::kParts:
      drawing = std::make_unique<PuppetDrawing>(sprites_, connection_);
      break;
    default:
      drawing = std::make_unique<Sprite3D>(sprites_);
      break;
  }
  switch (e.load) {
    case LoadKind::kSprite1:
      drawing->LoadSprite1(c[0], e.name);
      break;
    case LoadKind::kSprite2:
      drawing->LoadSprite2(c[0], c[1], c[2], c[3], c[4], e.name, c[5], c[6], c[7]);
      break;
    case LoadKind::kSprite3:
      drawing->LoadSprite3(c[0], c[1], c[2], e.name, c[3], c[4]);
      break;
    case LoadKind::kSprite4:
      drawing->LoadSprite4(c[0], c[1], c[2], e.name);
      break;
    case LoadKind::kFrames:
      drawing->LoadFrames(c[0], e.name);
      break;
    case LoadKind::kParts:
      drawing->LoadParts();
      break;
  }
  return drawing;
}

// Returns n whether it loaded, was loaded already or is out of range, so callers must still check
// the range and the slot. A failure is traced and rethrown with the slot left unloaded, so a later
// call tries again.
int32_t VisualObjectList::LoadDrawing(int32_t n) {
  if (n < 0 || n >= kDrawingCount || drawingTable.drawingLoaded[size_t(n)]) return n;
  ArrangeExitTeardown();
  size_t soundsTaken = 0;
  try {
    ShowActivityIcon(LoadingIndicator);
    if (TheClientConfig.DebugMode.load() != 0)
      ShowTimedMessage("Loading Drawing #" + std::to_string(n), 0xFFFFFF, 10000);
    drawingTable.drawings[size_t(n)] = MakeDrawing(n);
    std::array<uint16_t, kDrawingSoundSlots>& row = drawingTable.drawingSounds[size_t(n)];
    row.fill(0);
    for (const AppearanceCatalogue::Sound& sound : AppearanceCatalogue::DrawingEntryOf(n).sounds) {
      GameSoundTable[sound.id].Load(sound.name, kStaticSound);
      // Counted only after Load returns, so the cleanup below releases just the sounds that did
      // load.
      row[soundsTaken++] = sound.id;
    }
    // Set last: DrawingOf and DrawPlayerOverlap take this flag to mean that the drawing is
    // complete.
    drawingTable.drawingLoaded[size_t(n)] = 1;
  } catch (...) {
    TheTraceLog << "* ERR = x10, " << n << "\r\n";
    // Nothing half-built stays behind for the next caller to take as usable.
    if (std::unique_ptr<Drawing>& drawing = drawingTable.drawings[size_t(n)]) {
      drawing->Release();
      drawing.reset();
    }
    for (size_t i = 0; i < soundsTaken; ++i)
      GameSoundTable[drawingTable.drawingSounds[size_t(n)][i]].Release(false);
    throw;
  }
  return n;
}

void VisualObjectList::SetupCreature(int32_t type, VisualObject& obj) {
  LoadDrawing(obj.drawingNumber);
  const int32_t n = obj.drawingNumber;
  if (n < 0 || n >= kDrawingCount || !drawingTable.drawings[size_t(n)]) return;
  Drawing& drawing = *drawingTable.drawings[size_t(n)];

  if (IsTransient(type)) {
    // A corpse or another passing look: no footprint, its own sounds kept.
    obj.hitTop = obj.hitLeft = obj.hitBottom = obj.hitRight = 0;
    // Starts on the last frame, so the body appears already collapsed: with 8 corpse frames this
    // is 7, which DrawByType treats as at rest and draws in the first pass.
    obj.overlayFrame = static_cast<uint8_t>(drawing.corpseFrames - 1);
  } else {
    // Slots 0 to 2 hold attack sounds, 3 to 5 hit sounds, 7 and 8 dying sounds; slot 6 is left
    // alone. Releasing first keeps sounds of an earlier look from lingering where the new type has
    // id 0.
    for (size_t s : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u}) obj.sounds[s].Release(false);
    auto duplicate = [](SoundObject& into, uint16_t id) {
      if (id != 0) into.Duplicate(GameSoundTable[id]);
    };
    if (const AppearanceCatalogue::CreatureSetup* setup = AppearanceCatalogue::SetupOf(type)) {
      for (size_t i = 0; i < 3; ++i) duplicate(obj.sounds[i], setup->attack[i]);
      for (size_t i = 0; i < 3; ++i) duplicate(obj.sounds[3 + i], setup->hit[i]);
      for (size_t i = 0; i < 2; ++i) duplicate(obj.sounds[7 + i], setup->dying[i]);
      duplicate(obj.extraSound, setup->extraSound);
      obj.hitTop = setup->footprint[0];
      obj.hitLeft = setup->footprint[1];
      obj.hitBottom = setup->footprint[2];
      obj.hitRight = setup->footprint[3];
      if (setup->textOffsetY != AppearanceCatalogue::kNoTextOffset)
        obj.textOffsetY = setup->textOffsetY;
      if (setup->moveDivisor != 0) obj.moveDivisor = setup->moveDivisor;
      if (setup->dress) drawing.Dress(&obj);
    } else if (const uint16_t sound = AppearanceCatalogue::EffectSound(type)) {
      obj.hitTop = obj.hitLeft = obj.hitBottom = obj.hitRight = 0;
      duplicate(obj.sounds[0], sound);
    }
  }

  // One 32 by 16 tile larger than the drawing's box: a box of 40 by 60 gives an image of 72 by 76.
  obj.spriteWidth = drawing.boxWidth + 32;
  obj.spriteHeight = drawing.boxHeight + 16;
  obj.spriteOffsetX = drawing.boxX;
  obj.spriteOffsetY = drawing.boxY;
  obj.colorKeyed = drawing.colorKeyed;
  obj.colorKey = drawing.colorKey;
  obj.image.Release();
  // An image the display refuses is traced and ends the game (Sprite::Create).
  (void)obj.image.Create(
      static_cast<uint16_t>(obj.spriteWidth), static_cast<uint16_t>(obj.spriteHeight), 1, 0,
      static_cast<int16_t>(obj.spriteOffsetX), static_cast<int16_t>(obj.spriteOffsetY), 0, 0);
  obj.image.SetTranslucent(TheClientConfig.Dither.load());
  obj.animKind = drawing.kind;
  obj.walkFrames = drawing.walkFrames;

  // The wall pieces in front of the object, where the view still shows its tile.
  std::unique_ptr<FrameInfo> info = drawing.GetCurrentVSF(obj.facing, 0, obj.animState);
  int32_t shiftX = 0, shiftY = 0;
  tiles_.PendingScrollShift(shiftX, shiftY);
  // View coordinates count from the centre tile: with a half width of 10, viewX -3 is cell 7, at 7
  // * 32 - 48 = 176 before shift and image offset. The -48 and +13 must match the draw pass's base
  // position, or the wall pieces would land beside their walls.
  const int32_t cellX = View.halfViewWidth + obj.viewX;
  const int32_t cellY = View.halfViewHeight + obj.viewY;
  tiles_.DrawOverlap(cellX, cellY, cellX * 32 + shiftX + obj.image.GetOffsetX() - 48,
                     cellY * 16 + shiftY + obj.image.GetOffsetY() + 13, obj.image, 18, *info);
  // Read only after DrawOverlap has had the info; at 0, DrawWallPiecesIfBehind skips the image.
  obj.behindWall = info->result;

  obj.attackFrames = drawing.attackFrames;
  obj.stAttFrames = drawing.stAttFrames;
  obj.corpseFrames = drawing.corpseFrames;
  obj.stMovFrames = drawing.stMovFrames;
  // Classes other than 1 to 3 keep the highlight they had.
  switch (obj.objectClass) {
    case 1:
      obj.highlight = 0;
      break;
    case 2:
      obj.highlight = 3;
      break;
    case 3:
      obj.highlight = 2;
      break;
    default:
      break;
  }
}

// The player's counterpart of the overlap step in SetupCreature: it uses the centre cell, adds no
// scroll shift and reuses the existing playerImage. If the drawing is not loaded or gives no frame
// info, behindWall keeps its previous value.
void VisualObjectList::DrawPlayerOverlap(WorldTileMap& tiles, int32_t frame, int32_t mode) {
  const int32_t n = Own.playerDrawing;
  if (n < 0 || n >= kDrawingCount || !drawingTable.drawingLoaded[size_t(n)] ||
      !drawingTable.drawings[size_t(n)])
    return;
  std::unique_ptr<FrameInfo> info = drawingTable.drawings[size_t(n)]->GetCurrentVSF(
      Own.playerObject.facing, frame, Own.playerObject.animState);
  if (!info) return;
  tiles.DrawOverlap(View.halfViewWidth, View.halfViewHeight,
                    Own.playerImage.GetOffsetX() + View.halfViewWidth * 32 - 48,
                    Own.playerImage.GetOffsetY() + View.halfViewHeight * 16 + 13, Own.playerImage,
                    mode, *info);
  Own.playerObject.behindWall = info->result;
}
