/*
 * Maps the player's world and tile to a music kind through tables of boxes, then plays that kind
 * as a streamed pack sound or a CD track. SelectByPosition drives this: it reads the settings and
 * the place, computes the kind and, apart from a switch of CD mode, acts only when the kind
 * differs from the one last acted on. The other operations stop, restart or reload the same sound
 * object, so they hold lock_ throughout.
 */
#include "audio/MusicPlayer.h"

#include "audio/CDAudio.h"
#include "core/CAutoLock.h"
#include "core/ThreadControl.h"

MusicPlayer TheMusicPlayer;

namespace {

// An area of the surface world: a box of x and y, or a diagonal box of
// x + y and x - y (an area along the axes of the isometric view). Bounds are
// inclusive.
struct AreaBox {
  int rule;
  MusicKind kind;
  bool diagonal;
  int32_t lowA, highA, lowB, highB;
};

constexpr bool kAxis = false;
constexpr bool kDiagonal = true;
using enum MusicKind;

// Tested in order; every box that holds the place sets its kind, so the last
// matching rule wins.
constexpr AreaBox kSurfaceAreas[] = {
    {1, Outdoors, kAxis, 2928, 3022, 908, 966},
    {1, Outdoors, kAxis, 2896, 3022, 967, 1020},
    {1, Outdoors, kAxis, 2785, 3022, 1021, 1026},
    {1, Outdoors, kAxis, 2779, 3022, 1027, 1030},
    {1, Outdoors, kAxis, 2761, 3022, 1031, 1046},
    {1, Outdoors, kAxis, 2744, 3022, 1047, 1060},
    {1, Outdoors, kAxis, 2730, 3022, 1061, 1075},
    {1, Outdoors, kAxis, 2725, 3022, 1076, 1275},
    {2, Outdoors, kDiagonal, 2767, 2947, 317, 567},
    {2, Outdoors, kDiagonal, 2948, 3112, 302, 566},
    {3, Silence, kAxis, 2774, 2784, 1016, 1026},
    {4, Silence, kDiagonal, 3113, 3125, 503, 535},
    {4, Silence, kDiagonal, 2784, 2838, 304, 316},
    {5, Caverns, kDiagonal, 3848, 3902, 1662, 1722},
    {6, Silence, kDiagonal, 3903, 3907, 1687, 1701},
    {7, Silence, kDiagonal, 2100, 2106, -1354, -1336},
    {8, Silence, kDiagonal, 4023, 4035, -1111, -1105},
    {9, Silence, kDiagonal, 3785, 3791, -821, -795},
    {10, Silence, kDiagonal, 4036, 4066, -1110, -1106},
    {11, Silence, kDiagonal, 2560, 2580, -1722, -1716},
    {12, Outdoors, kDiagonal, 3673, 3791, -1103, -841},
    {13, Outdoors, kDiagonal, 3792, 3858, -1104, -778},
    {14, Outdoors, kDiagonal, 3859, 3951, -1103, -759},
    {15, Outdoors, kDiagonal, 3952, 4036, -1104, -796},
    {16, Outdoors, kDiagonal, 4037, 4311, -1105, -821},
    {17, Sadness, kDiagonal, 1950, 1970, -1430, -1410},
    {18, Sadness, kDiagonal, 1950, 1970, -1280, -1260},
    {19, Sadness, kDiagonal, 2090, 2110, -1280, -1260},
    {20, Sadness, kDiagonal, 2090, 2110, -1430, -1410},
    {21, Sadness, kDiagonal, 1961, 2099, -1409, -1281},
    {22, Boss, kDiagonal, 2535, 2605, -1715, -1645},
};

// The two boss halls of the dungeons.
constexpr AreaBox kDungeonAreas[] = {
    {1, Boss, kAxis, 135, 285, 410, 560},
    {2, Boss, kAxis, 960, 1185, 75, 300},
};

// A diagonal box is tested on x + y and x - y: tile (445, 2125) gives 2570 and -1680, which lie
// inside surface rule 22 (2535 to 2605, -1715 to -1645).
bool Holds(const AreaBox& box, int32_t x, int32_t y) {
  const int32_t a = box.diagonal ? x + y : x;
  const int32_t b = box.diagonal ? x - y : y;
  return a >= box.lowA && a <= box.highA && b >= box.lowB && b <= box.highB;
}

template <size_t N>
MusicKind LastMatch(const AreaBox (&areas)[N], int32_t x, int32_t y, MusicKind kind) {
  // When no box holds the tile, the kind passed in comes back unchanged; this is how Forest and
  // Dungeons become the defaults of their worlds.
  for (const AreaBox& box : areas)
    if (Holds(box, x, y)) kind = box.kind;
  return kind;
}

// Indexed by the MusicKind value, so the order must follow the enum. Silence (6) has no entry, so
// IsMusic has to be asked before indexing.
constexpr const char* kSoundNames[] = {
    "Boss Music",     "Outdoors Music", "Forest Music",
    "Dungeons Music", "Caverns Music",  "Sadness Music",
};

// Relies on Boss and Sadness being the first and last kinds with music; both Silence and the unset
// value -1 fall outside.
bool IsMusic(int32_t kind) {
  return kind >= static_cast<int32_t>(Boss) && kind <= static_cast<int32_t>(Sadness);
}

}  // namespace

MusicPlayer::MusicPlayer() = default;

MusicPlayer::~MusicPlayer() = default;

void MusicPlayer::SetSettingsSource(SettingsSource source) {
  CAutoLock guard(lock_);
  settingsSource_ = std::move(source);
}

void MusicPlayer::SetPlaceSource(PlaceSource source) {
  CAutoLock guard(lock_);
  placeSource_ = std::move(source);
}

// Runs the source while the caller holds lock_. Callers take one copy per operation, so its
// decisions rest on a single set of values.
MusicSettings MusicPlayer::Settings() const {
  return settingsSource_ ? settingsSource_() : MusicSettings{};
}

MusicKind MusicPlayer::KindAt(int32_t world, int32_t x, int32_t y, MusicKind previous) {
  switch (world) {
    case 0:
      return LastMatch(kSurfaceAreas, x, y, Forest);
    case 1:
      return LastMatch(kDungeonAreas, x, y, Dungeons);
    case 2:
      return Caverns;
    default:
      // Before the first known world the previous kind is -1, which SelectByPosition then treats
      // as nothing to play.
      return previous;
  }
}

const char* MusicPlayer::SoundName(MusicKind kind) {
  const int32_t k = static_cast<int32_t>(kind);
  return IsMusic(k) ? kSoundNames[k] : nullptr;
}

// Caverns (4) with no track set gives track 5, with 9 set it gives 9; Silence gives 0 and never
// reaches the array.
uint32_t MusicPlayer::CdTrackOf(MusicKind kind, const MusicSettings& settings) {
  const int32_t k = static_cast<int32_t>(kind);
  if (!IsMusic(k)) return 0;
  const uint32_t set = settings.cdTracks[static_cast<size_t>(k)];
  return set != 0 ? set : static_cast<uint32_t>(k + 1);
}

void MusicPlayer::RegisterQuitStep() {
  // The quit step stops TheMusicPlayer by name, so another instance must not register it; the flag
  // keeps the global one from registering twice.
  if (quitStepSet_ || this != &TheMusicPlayer) return;
  quitStepSet_ = true;
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::StopMusic, [] { TheMusicPlayer.Stop(); });
}

// The caller holds lock_ and passes a kind that has a sound, never Silence. Without `play` the
// sound is only loaded; Resume later sets its volume and starts it.
void MusicPlayer::LoadAndPlay(MusicKind kind, const MusicSettings& settings, bool play) {
  music_.Stop();
  music_.Release(true);
  music_.Load(SoundName(kind), SoundBuffer::kModeStreamed);
  if (!play) return;
  music_.SetVolume(settings.musicVolume);
  music_.Play();
}

void MusicPlayer::SelectByPosition(int play) {
  CAutoLock guard(lock_);
  RegisterQuitStep();
  const MusicSettings settings = Settings();
  const MusicPlace place = placeSource_ ? placeSource_() : MusicPlace{};
  computedKind_ = static_cast<int32_t>(
      KindAt(place.world, place.x, place.y, static_cast<MusicKind>(computedKind_)));
  // A switch of CD mode silences the source left behind and starts afresh,
  // so the pack music and the CD never play together.
  if (settings.cdMode != actedInCdMode_) {
    if (settings.cdMode)
      music_.Stop();
    else
      CDAudio::Stop();
    actedInCdMode_ = settings.cdMode;
    // No computed kind from 0 up equals -1, so the current kind is started again in the new mode.
    playingKind_ = -1;
  }
  // CD mode counts as music on even at volume 0, since that volume governs the pack music.
  const bool musicOn = settings.musicVolume != 0 || settings.cdMode;
  // Returning before playingKind_ is updated keeps a change pending: a kind computed while music
  // is off starts at the first selection after it is turned on.
  if (computedKind_ == playingKind_ || !musicOn || computedKind_ < 0) return;
  playingKind_ = computedKind_;
  const MusicKind kind = static_cast<MusicKind>(computedKind_);
  if (settings.cdMode) {
    // In silence the track goes on.
    if (kind != Silence) CDAudio::Play(static_cast<int32_t>(CdTrackOf(kind, settings)), true);
  } else if (kind == Silence) {
    music_.Stop();  // stays loaded
  } else {
    LoadAndPlay(kind, settings, play != 0);
  }
}

void MusicPlayer::ApplyVolume() {
  CAutoLock guard(lock_);
  const MusicSettings settings = Settings();
  // The pack music stays silent while the CD plays.
  if (!settings.cdMode) {
    music_.SetVolume(settings.musicVolume);
    // The step from 0 to 1 starts the loaded music again; on a first call lastVolume_ is still -1,
    // so only the volume is set.
    if (settings.musicVolume == 1 && lastVolume_ == 0) music_.Play();
  }
  lastVolume_ = settings.musicVolume;
}

void MusicPlayer::Resume() {
  CAutoLock guard(lock_);
  const MusicSettings settings = Settings();
  if (settings.musicVolume == 0 || settings.cdMode) return;
  music_.SetVolume(settings.musicVolume);
  music_.Play();
}

void MusicPlayer::Reset() {
  CAutoLock guard(lock_);
  if (!Settings().cdMode) music_.Stop();
  // computedKind_ stays, so a world outside 0 to 2 can still fall back on it.
  playingKind_ = -1;
}

// Leaves playingKind_ as it was: without a Reset, a later selection of the kind recorded there
// returns early and this music plays on.
void MusicPlayer::PlaySadness() {
  CAutoLock guard(lock_);
  RegisterQuitStep();
  const MusicSettings settings = Settings();
  if (settings.musicVolume == 0 || settings.cdMode) return;
  LoadAndPlay(Sadness, settings, true);
}

// Also keeps playingKind_, so selecting the same kind again does not restart the music until Reset
// has cleared it.
void MusicPlayer::Stop() {
  CAutoLock guard(lock_);
  if (Settings().cdMode)
    CDAudio::Stop();
  else
    music_.Stop();
}
