/*
 * Gives the packet handlers one object through which they change the view, the world's objects,
 * the light, the music and the sounds. Each method passes its call to the global that does the
 * work, and callers get the object from ThePositionView(), so installing another one redirects
 * them all. The locks are separate calls: no method here takes one around its own work, so a
 * caller brackets a group of changes itself.
 */
#include "client/PositionView.h"

#include "audio/GameSoundTable.h"
#include "audio/MusicPlayer.h"
#include "client/InstalledSeam.h"
#include "graphics/PaletteFader.h"
#include "tilemap/TileSet.h"
#include "world/GameClock.h"
#include "world/VisualObjectList.h"

namespace {
// Reached only through the two functions below, which keeps the choice of view in one place.
InstalledSeam<PositionView> g_installed;
}  // namespace

PositionView& ThePositionView() {
  return g_installed.Get();
}

void SetPositionView(PositionView* view) {
  g_installed.Set(view);
}

// The tag goes on to the tile set as given; a caller unlocks with UnlockTiles once its changes are
// done.
void PositionView::LockTiles(int32_t tag) {
  TheTileSet.Lock(tag);
}
void PositionView::UnlockTiles(int32_t tag) {
  TheTileSet.Unlock(tag);
}
void PositionView::LockWorld(int32_t tag) {
  TheVisualObjectList.Lock(tag);
}
void PositionView::UnlockWorld(int32_t tag) {
  TheVisualObjectList.Unlock(tag);
}

// The tile set's result goes back to the caller unchanged.
int32_t PositionView::Move(int32_t x, int32_t y) {
  return TheTileSet.Move(x, y);
}
void PositionView::Teleport(int32_t x, int32_t y, int32_t world, int32_t fade) {
  TheTileSet.Teleport(x, y, world, fade);
}
void PositionView::SwapViewSurfaces() {
  TheTileSet.SwapViewSurfaces();
}
void PositionView::SetRedrawFlag() {
  TheTileSet.SetRedrawFlag();
}
void PositionView::StartFadeIn() {
  // The level drops to 0 before the request is raised, so whoever acts on the request does not
  // start from an earlier fade's level.
  TheTileSet.FadeLevel = 0;
  TheTileSet.FadeRequested = 1;
}

void PositionView::AddObject(int32_t id, uint16_t type, int32_t x, int32_t y, int8_t light,
                             uint8_t kind, int32_t ownerId, uint8_t status) {
  TheVisualObjectList.AddObject(id, type, x, y, light, kind, ownerId, status);
}
void PositionView::MoveObject(int32_t id, int32_t x, int32_t y, int8_t status, uint16_t type,
                              int8_t light, uint8_t kind) {
  // The two zeros fill arguments of the object list that this interface does not offer, so a move
  // made through here cannot set them.
  TheVisualObjectList.MoveObject(id, x, y, 0, 0, status, type, light, kind);
}
void PositionView::ScrollView(int8_t dx, int8_t dy) {
  TheVisualObjectList.ScrollView(dx, dy);
}
void PositionView::SpawnFixedObjects() {
  TheVisualObjectList.SpawnFixedObjects();
}
void PositionView::RemoveAll() {
  TheVisualObjectList.RemoveAll();
}
void PositionView::SelectPlayerDrawing(int32_t unused) {
  // Despite its name the argument is still passed on.
  TheVisualObjectList.SelectPlayerDrawing(unused);
}
void PositionView::SetObjectTextOffset(int32_t id, int16_t offset) {
  TheVisualObjectList.SetObjectTextOffset(id, offset);
}
void PositionView::SetFacing(uint8_t facing) {
  // Writes the object list's field directly and takes no lock here.
  TheVisualObjectList.playerWalkFacing = facing;
}

void PositionView::SelectMusic(int32_t play) {
  TheMusicPlayer.SelectByPosition(play);
}
void PositionView::ResumeMusic() {
  TheMusicPlayer.Resume();
}
void PositionView::ResetMusic() {
  TheMusicPlayer.Reset();
}
void PositionView::FadeOut() {
  ThePaletteFader.FadeOut();
}
void PositionView::UpdateLight(int32_t apply, int32_t force, int32_t evenWhenBusy,
                               std::string_view label, int32_t scale) {
  TheGameClock.UpdateLight(apply, force, evenWhenBusy, label, scale);
}

void PositionView::SetSoundVolume(size_t sound, int32_t volume) {
  // The number is an index into GameSoundTable, so it must name an existing entry. Setting the
  // volume does not play the sound; a caller that wants both sets the volume first, as
  // PlayPageSound does.
  GameSoundTable.at(sound).SetVolume(volume);
}
void PositionView::PlaySound(size_t sound) {
  GameSoundTable.at(sound).Play();
}
