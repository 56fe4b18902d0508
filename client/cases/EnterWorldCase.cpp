/*
 * Turns the server's answer to an entry into a running world or an error screen. HandleEnterWorld
 * reads the packet, stops at an impossible place, then stores the player's values and places the
 * view before it looks at the result, so a refused entry has already moved the view. An accepted
 * entry goes on to spawn the fixed objects, set the drawing thread going, fade in and report
 * Ready. The state it writes is global and shared with other threads, so it works in short locked
 * blocks; where both are needed, the tile set is locked before the world list.
 */
#include "client/cases/EnterWorldCase.h"

#include <mutex>

#include "audio/MusicPlayer.h"
#include "client/cases/DrawingThreadControl.h"
#include "client/cases/PacketBoxes.h"
#include "client/cases/PositionCases.h"
#include "client/state/GameLoopState.h"
#include "client/state/ScreenModes.h"
#include "core/ClientConfig.h"
#include "core/LanguageText.h"
#include "core/ScopedLock.h"
#include "core/StatusIcons.h"
#include "core/TextFormat.h"
#include "graphics/DirectDrawDisplay.h"
#include "graphics/DisplayFrameLock.h"
#include "graphics/PaletteFader.h"
#include "net/ClientPackets.h"
#include "net/GamePackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "net/SendToServer.h"
#include "platform/video/VideoSurface.h"
#include "tilemap/TileSet.h"
#include "ui/WarningBox.h"
#include "world/GameClock.h"
#include "world/GameViewState.h"
#include "world/Player.h"
#include "world/PlayerBarsLock.h"
#include "world/VisualObjectList.h"

namespace {

// The sites of the entry's locks, for the thread time statistics.
constexpr int32_t kStoreTag = 70;
constexpr int32_t kDrawingTag = 71;
constexpr int32_t kTeleportTag = 73;
constexpr int32_t kSpawnTag = 74;
constexpr int32_t kFacingTag = 75;
constexpr int32_t kReadyTag = 76;
constexpr int32_t kFadeTag = 20;

// The view faces down after it is rebuilt.
constexpr uint8_t kRebuiltFacing = 2;

using TileSetLock = ScopedTaggedLock<TileSet>;
using WorldListLock = ScopedTaggedLock<VisualObjectList>;

// The error box's lines: the heading, and why; a result without a text of
// its own is told by its number.
void ShowRefusal(uint8_t result) {
  // EntryRefusalText gives the fallback text only for results without one of their own, and only
  // that text holds a "%d" to fill. A result of 20, say, is shown with its number, while 3 is
  // shown as text 206 unformatted.
  const int why = EntryRefusalText(result);
  std::string reason = TheLanguageText.GetText(why);
  if (why == kUnknownRefusalText) reason = FormatText(reason, "d", {int(result)});
  TheWarningBox.SetLines(TheLanguageText.GetText(kEntryRefusedText), reason);
}

// Expects a place that has already passed IsWorldPlace. The clock is set after the block ends, so
// the bars lock is not held during that call.
void StoreEntry(const game_packets::EnterWorld& entry) {
  {
    // The world model reads the place and the bars under its own lock.
    const PlayerBarsLock bars(kStoreTag);
    ThePlayer.id = static_cast<int32_t>(entry.ownId);
    ThePlayer.x = static_cast<int16_t>(entry.x);
    ThePlayer.y = static_cast<int16_t>(entry.y);
    ThePlayer.world = static_cast<int16_t>(entry.world);
    ThePlayer.hitPoints = static_cast<int32_t>(entry.hitPoints);
    ThePlayer.maxHitPoints = static_cast<int32_t>(entry.maxHitPoints);
    ThePlayer.mana = entry.mana;
    ThePlayer.maxMana = entry.maxMana;
    ThePlayer.experience = static_cast<int64_t>(entry.experience.value);
    ThePlayer.nextLevelExperience = static_cast<int64_t>(entry.nextLevel.value);
    ThePlayer.levelStartExperience = static_cast<int64_t>(entry.currentLevel.value);
    // The packet's base values come in an order of their own; kAttributeSlot maps each index to
    // its place in ThePlayer.attributes, so the two orders need not agree.
    for (size_t n = 0; n < entry.base.size(); ++n)
      ThePlayer.attributes[Player::kAttributeSlot[n]] = entry.base[n];
    ThePlayer.money = static_cast<int32_t>(entry.money);
    ThePlayer.level = entry.level;
  }
  TheGameClock.SetTime(entry.time);
}

// Takes the world list lock itself, so the caller needs no lock around it; the tag tells the two
// call sites apart.
void FaceTheRebuiltView(int32_t tag) {
  const WorldListLock world(TheVisualObjectList, tag);
  TheVisualObjectList.Own.playerWalkFacing = kRebuiltFacing;
}

// Both buffers black before the first frame: blanked and flipped twice
// (windowed there is one buffer and no flip).
void BlackenBothBuffers() {
  const std::lock_guard<platform::RecursiveLock> frame(DisplayFrameLock);
  for (int i = 0; i < 2; ++i) {
    BlankBackSurface();
    // The flip brings the other buffer to the back, so the second round blanks that one; a single
    // round would leave one buffer unpainted.
    if (TheClientConfig.Windowed.load() == 0) PrimarySurface.Use()->Flip(platform::DDFLIP_WAIT);
  }
}

}  // namespace

bool EntersTheWorld(uint8_t result) {
  switch (result) {
    case 0:
    case 1:
    case 2:
    case 9:
    case 10:
    case 11:
      return true;
    // An unknown result counts as a refusal, which keeps this in step with EntryRefusalText's
    // fallback.
    default:
      return false;
  }
}

// Results 3 to 8 map in order to texts 206 to 211, and 12 follows on as 212. Anything else gives
// 213, an accepted result too, so ask only after EntersTheWorld has said no.
int EntryRefusalText(uint8_t result) {
  if (result >= 3 && result <= 8) return kFirstRefusalText + (result - 3);
  if (result == 12) return kFirstRefusalText + 6;
  return kUnknownRefusalText;
}

std::vector<std::string> WelcomePageLines() {
  return {"Welcome to the Isle of Morvane, traveller!",
          "<>",
          "<>",
          "Be it known to all who land on these shores: the roads of the Isle are free to "
          "every wanderer who keeps the peace of its town. The wardens give shelter, bread "
          "and counsel to those who ask, the merchants trade fairly by the square, and the "
          "halls below the hills belong to whoever is brave enough to walk them.",
          "<>",
          "<>",
          "Given at the town hall of the Isle, in the first week of the harvest month.",
          "<>",
          "<>",
          "Aldric, Warden of the Isle"};
}

CaseEnd HandleEnterWorld(MVNPacket& packet) {
  // Cleared before the packet is read, so the wait is over however the answer turns out, also when
  // the place is impossible.
  TheGameFlow().AwaitingWorldFlag = 0;
  const game_packets::EnterWorld entry = ReadPacket<game_packets::EnterWorld>(packet);
  // No view can stand there: nothing of it is stored.
  if (!IsWorldPlace(entry.x, entry.y, entry.world)) return EndOnImpossiblePosition();
  StoreEntry(entry);

  // Called with no tile set or world list lock held here, since the boxes take the UI lock of
  // their own.
  ThePacketBoxes().EnterWorld();
  {
    const WorldListLock world(TheVisualObjectList, kDrawingTag);
    TheVisualObjectList.SelectPlayerDrawing(1);
  }
  {
    // Placing the view, its facing and dropping the old step happen under both locks together, so
    // no other holder of them sees the new place with a step of the old view.
    const TileSetLock tiles(TheTileSet, kTeleportTag);
    const WorldListLock world(TheVisualObjectList, 0);
    TheTileSet.Teleport(entry.x, entry.y, entry.world, 0);
    TheVisualObjectList.Own.playerWalkFacing = kRebuiltFacing;
    // A step confirmed before the entry belongs to the old view.
    PendingStep.active = 0;
  }

  if (!EntersTheWorld(entry.result)) {
    // Nothing of the game goes on: the screens say why, then the menu.
    ShowRefusal(entry.result);
    // The box's lines are set before the screens are asked for, so the text is there when the
    // error screen comes up.
    TheGameFlow().AskReturnToMenu(kScreenError);
    return CaseEnd::Timed;
  }

  {
    const WorldListLock world(TheVisualObjectList, kSpawnTag);
    // A character that died plays on once it has entered again.
    ThePlayer.dead = 0;
    TheVisualObjectList.SelectPlayerDrawing(1);
    TheVisualObjectList.SpawnFixedObjects();
  }
  FaceTheRebuiltView(kFacingTag);
  TheMusicPlayer.SelectByPosition(0);
  WorldReadyFlag = 0;
  FaceTheRebuiltView(kReadyTag);
  TheGameFlow().InGameFlag = 1;

  DrawingThreadControl& drawing = TheDrawingThreadControl();
  // True only on the first entry. The buffers are blackened while there is no drawing thread yet
  // to draw into them.
  if (!drawing.IsCreated()) {
    BlackenBothBuffers();
    drawing.CreateSuspended();
  }
  // Raised before Resume, so the request already stands when the drawing thread goes on.
  TheGameFlow().RebuildGridsPending = 1;
  drawing.Resume();

  ThePaletteFader.SetBlack();
  {
    const TileSetLock tiles(TheTileSet, kFadeTag);
    TheTileSet.Fade.Request();
    TheGameClock.UpdateLight(0, 0, 0, "Enter world", 100);
    TheTileSet.SwapViewSurfaces();
  }

  // Zero experience is taken as the sign of a new character. The test comes first, so an entry
  // with experience 500 leaves the flag pending for a later new character; exchange reads and
  // clears it in one step, so the page is offered once.
  if (entry.experience.value == 0 && TheGameFlow().WelcomePagePending.exchange(0) != 0) {
    HeldPacketBox page(BoxIdTextPage);
    if (!page.Find()) ThePacketBoxes().OpenWelcomePage(WelcomePageLines());
  }

  TheGameFlow().ObjectListRequestFlag = 1;
  SendToServer(client_packets::Ready{});
  return CaseEnd::Timed;
}

CaseEnd HandleMenuCode(MVNPacket& packet) {
  const game_packets::MenuCode code = ReadPacket<game_packets::MenuCode>(packet);
  // Codes other than 0 are read and change nothing.
  if (code.value == 0) TheGameFlow().AskReturnToMenu();
  return CaseEnd::Timed;
}
