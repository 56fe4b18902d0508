/*
 * Passes the packet cases' calls on to the global tile map, world list, music player, palette
 * fader, game clock and sound table. Callers reach it through ThePositionView, and SetPositionView
 * changes which view that is. The methods add no locking of their own: the caller brackets them
 * with the lock calls, the tile map's before the world list's. A few write the player's own object
 * directly instead of calling the list.
 */
#include "client/cases/PositionView.h"

#include <string>

#include "audio/GameSoundTable.h"
#include "audio/MusicPlayer.h"
#include "client/state/InstalledSeam.h"
#include "graphics/PaletteFader.h"
#include "tilemap/TileSet.h"
#include "world/GameClock.h"
#include "world/VisualObjectList.h"

namespace {
InstalledSeam<PositionView> g_installed;
}  // namespace

PositionView& ThePositionView() {
  // The teleport case keeps this reference while its helpers fetch it again, so the view should
  // change only between cases.
  return g_installed.Get();
}

void SetPositionView(PositionView* view) {
  g_installed.Set(view);
}

void PositionView::LockTiles(int32_t tag) {
  TheTileSet.Lock(tag);
}
void PositionView::UnlockTiles(int32_t tag) {
  TheTileSet.Unlock(tag);
}
void PositionView::LockWorld(int32_t tag) {
  // The tag is the lock site for the time statistics; a caller that gave its site to the tile
  // map's lock passes 0 here.
  TheVisualObjectList.Lock(tag);
}
void PositionView::UnlockWorld(int32_t tag) {
  TheVisualObjectList.Unlock(tag);
}

int32_t PositionView::Move(int32_t x, int32_t y) {
  // ScrollOneTile uses the result as the new facing. Whether the step was taken it learns by
  // comparing ThePlayer's x and y before and after.
  return TheTileSet.Move(x, y);
}
void PositionView::Teleport(int32_t x, int32_t y, int32_t world, int32_t fade) {
  // The position cases pass fade as 1 for a server teleport and 0 when a jump rebuilds the view.
  TheTileSet.Teleport(x, y, world, fade);
}
void PositionView::SwapViewSurfaces() {
  TheTileSet.SwapViewSurfaces();
}
void PositionView::SetRedrawFlag() {
  TheTileSet.SetRedrawFlag();
}
void PositionView::StartFadeIn() {
  // This goes through the tile map, while FadeOut calls the palette fader itself.
  TheTileSet.Fade.Request();
}

void PositionView::AddObject(const ObjectRecord& object, int32_t ownerId) {
  TheVisualObjectList.AddObject(object, ownerId);
}
void PositionView::MoveObject(const ObjectRecord& object, int32_t removeWhenDone,
                              int32_t followUpType) {
  TheVisualObjectList.MoveObject(object, removeWhenDone, followUpType);
}
void PositionView::RemoveObject(int32_t id) {
  TheVisualObjectList.RemoveObject(id);
}
void PositionView::SetObjectType(int32_t id, uint16_t type) {
  (void)TheVisualObjectList.SetObjectType(id, type);  // what it did shows in the list
}
void PositionView::SetPlayerType(uint16_t type) {
  (void)TheVisualObjectList.SetPlayerType(type);  // always 1
}
int32_t PositionView::FindIdByType(uint16_t type) {
  return TheVisualObjectList.FindIdByType(type);
}
uint16_t PositionView::GetObjectType(int32_t id) {
  return TheVisualObjectList.GetObjectType(id);
}
bool PositionView::HasObject(int32_t id) {
  return TheVisualObjectList.HasObject(id);
}
bool PositionView::IsPlainObject(int32_t id) {
  return TheVisualObjectList.IsPlainObject(id);
}
bool PositionView::IsObjectFinished(int32_t id) {
  return TheVisualObjectList.IsObjectFinished(id);
}
bool PositionView::GetObjectTile(int32_t id, int32_t& viewX, int32_t& viewY) {
  return TheVisualObjectList.GetObjectTile(id, viewX, viewY);
}
int32_t PositionView::FaceObject(int32_t id, int32_t otherId, bool store) {
  return TheVisualObjectList.FaceObject(id, otherId, store);
}
void PositionView::SetObjectText(int32_t id, std::string_view text, uint32_t colour,
                                 uint8_t facing) {
  TheVisualObjectList.SetObjectText(id, text, colour, facing);
}
void PositionView::SetObjectName(int32_t id, std::string_view name) {
  TheVisualObjectList.SetObjectName(id, name);
}
void PositionView::UpdateObjectText(int32_t id) {
  TheVisualObjectList.UpdateObjectText(id);
}
void PositionView::SetObjectEquipment(int32_t id, const std::array<uint16_t, 8>& items) {
  TheVisualObjectList.SetObjectEquipment(id, items);
}
void PositionView::SetObjectLight(int32_t id, uint8_t light, uint8_t status) {
  // The two zeros are fixed, so a caller chooses only the light and the status.
  TheVisualObjectList.SetObjectLight(id, 0, light, 0, status);
}
void PositionView::AddSwingEffect(int32_t id, int8_t status) {
  TheVisualObjectList.AddSwingEffect(id, status);
}
bool PositionView::CountHit(int32_t id, bool askOnly) {
  return TheVisualObjectList.CountHit(id, askOnly);
}
void PositionView::QueueAction(int32_t attackerId, int32_t targetId, uint8_t unused,
                               bool playFirstSound, int8_t status) {
  TheVisualObjectList.QueueAction(attackerId, targetId, unused, playFirstSound, status);
}
void PositionView::ScrollView(int8_t dx, int8_t dy) {
  // The shift is one signed byte, so callers must clamp first: ViewShift turns a jump of 300 tiles
  // into 127, where a bare cast would give 44.
  TheVisualObjectList.ScrollView(dx, dy);
}
void PositionView::SpawnFixedObjects() {
  TheVisualObjectList.SpawnFixedObjects();
}
void PositionView::RemoveAll() {
  TheVisualObjectList.RemoveAll();
}
void PositionView::SelectPlayerDrawing(int32_t unused) {
  TheVisualObjectList.SelectPlayerDrawing(unused);
}
void PositionView::SetObjectTextOffset(int32_t id, int16_t offset) {
  TheVisualObjectList.SetObjectTextOffset(id, offset);
}
void PositionView::SetFacing(uint8_t facing) {
  // This is the walking direction, a separate field from the facing that SetOwnFacing writes;
  // neither call updates the other.
  TheVisualObjectList.Own.playerWalkFacing = facing;
}

void PositionView::SetOwnText(std::string_view text, uint32_t timeMs) {
  VisualObject& own = TheVisualObjectList.Own.playerObject;
  // The text is copied, so the caller's buffer may go once this returns.
  own.overheadText = std::string(text);
  own.textTime = timeMs;
}
void PositionView::SetOwnFacing(uint8_t facing) {
  TheVisualObjectList.Own.playerObject.facing = facing;
}
void PositionView::StartOwnStrike(bool clearSecondAction) {
  VisualObject& own = TheVisualObjectList.Own.playerObject;
  // A strike starts again from frame 0 even if one is under way; actionTick keeps its value unless
  // the caller asks for it to be cleared.
  own.acting = 1;
  own.actionFrame = 0;
  if (clearSecondAction) own.actionTick = 0;
}

void PositionView::SelectMusic(int32_t play) {
  // An own move passes 1. A teleport calls ResetMusic, then this with 0 once the new position is
  // stored; ResumeMusic follows when the object list has been read whole.
  TheMusicPlayer.SelectByPosition(play);
}
void PositionView::ResumeMusic() {
  TheMusicPlayer.Resume();
}
void PositionView::ResetMusic() {
  TheMusicPlayer.Reset();
}
void PositionView::FadeOut() {
  // The teleport calls this before RemoveAll, with the old objects still listed.
  ThePaletteFader.FadeOut();
}
void PositionView::UpdateLight(int32_t apply, int32_t force, int32_t evenWhenBusy,
                               std::string_view label, int32_t scale) {
  // Lightning passes apply as 1, the teleport 0.
  TheGameClock.UpdateLight(apply, force, evenWhenBusy, label, scale);
}

void PositionView::SetSoundVolume(size_t sound, int32_t volume) {
  // An index past the table makes at() throw std::out_of_range.
  GameSoundTable.at(sound).SetVolume(volume);
}
void PositionView::PlaySound(size_t sound) {
  // Set the volume first; the lightning case skips this call when the volume is 0.
  GameSoundTable.at(sound).Play();
}
