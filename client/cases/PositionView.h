#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/PacketFields.h"

// The world cases' one way (position, object lists, teleports, objects,
// speech, blows and effects) to the tile map, the world list with the
// player's own figure, the music, the palette fade, the daylight and the
// global sounds. This default uses the game's own (TheTileSet, TheVisualObjectList,
// TheMusicPlayer, ThePaletteFader, TheGameClock, GameSoundTable); tests
// install one that records the calls with the locks they run under.
class PositionView {
 public:
  virtual ~PositionView() = default;

  // The tile-map lock and the world lock, each with its site's tag.
  virtual void LockTiles(int32_t tag);
  virtual void UnlockTiles(int32_t tag);
  virtual void LockWorld(int32_t tag);
  virtual void UnlockWorld(int32_t tag);

  // The tile map: a one-tile scroll to (x, y), moving the player's stored
  // position with it, and the step's keypad code; a rebuild around a place;
  // the hand-over of the composed view; a redraw of the presented one; the
  // fade-in of the next swap.
  virtual int32_t Move(int32_t x, int32_t y);
  virtual void Teleport(int32_t x, int32_t y, int32_t world, int32_t fade);
  virtual void SwapViewSurfaces();
  virtual void SetRedrawFlag();
  virtual void StartFadeIn();

  // The world list, given records whole: the server's, or those the cases
  // make of an effect or a blow's sides. An effect follows `ownerId` (0:
  // none), and one sent on its way is removed when done, leaving its
  // follow-up type (0: none).
  virtual void AddObject(const ObjectRecord& object, int32_t ownerId);
  virtual void MoveObject(const ObjectRecord& object, int32_t removeWhenDone, int32_t followUpType);
  virtual void RemoveObject(int32_t id);
  virtual void SetObjectType(int32_t id, uint16_t type);
  virtual void SetPlayerType(uint16_t type);
  virtual int32_t FindIdByType(uint16_t type);
  virtual uint16_t GetObjectType(int32_t id);
  virtual bool HasObject(int32_t id);
  virtual bool IsPlainObject(int32_t id);
  virtual bool IsObjectFinished(int32_t id);
  virtual bool GetObjectTile(int32_t id, int32_t& viewX, int32_t& viewY);
  virtual int32_t FaceObject(int32_t id, int32_t otherId, bool store);
  virtual void SetObjectText(int32_t id, std::string_view text, uint32_t colour, uint8_t facing);
  virtual void SetObjectName(int32_t id, std::string_view name);
  virtual void UpdateObjectText(int32_t id);
  virtual void SetObjectEquipment(int32_t id, const std::array<uint16_t, 8>& items);
  virtual void SetObjectLight(int32_t id, uint8_t light, uint8_t status);
  virtual void AddSwingEffect(int32_t id, int8_t status);
  virtual bool CountHit(int32_t id, bool askOnly);
  virtual void QueueAction(int32_t attackerId, int32_t targetId, uint8_t unused,
                           bool playFirstSound, int8_t status);
  virtual void ScrollView(int8_t dx, int8_t dy);
  virtual void SpawnFixedObjects();
  virtual void RemoveAll();
  virtual void SelectPlayerDrawing(int32_t unused);
  virtual void SetObjectTextOffset(int32_t id, int16_t offset);
  // The facing of the view's last move, which the own figure takes.
  virtual void SetFacing(uint8_t facing);

  // The player's own figure: its overhead text and the time it was said,
  // its facing now, and a strike that starts again from its first frame
  // (with the second action byte cleared when asked).
  virtual void SetOwnText(std::string_view text, uint32_t timeMs);
  virtual void SetOwnFacing(uint8_t facing);
  virtual void StartOwnStrike(bool clearSecondAction);

  virtual void SelectMusic(int32_t play);
  virtual void ResumeMusic();
  virtual void ResetMusic();
  virtual void FadeOut();
  virtual void UpdateLight(int32_t apply, int32_t force, int32_t evenWhenBusy,
                           std::string_view label, int32_t scale);

  // An entry of GameSoundTable.
  virtual void SetSoundVolume(size_t sound, int32_t volume);
  virtual void PlaySound(size_t sound);
};

// The view in force; null installs the default again. The installed object
// must outlive its use.
PositionView& ThePositionView();
void SetPositionView(PositionView* view);
