#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "audio/SoundObject.h"
#include "core/CLock.h"

// The music kinds; each but silence plays one streamed sound of the pack, or
// in CD mode one track of the music CD.
enum class MusicKind : int32_t {
  Boss = 0,
  Outdoors = 1,
  Forest = 2,
  Dungeons = 3,
  Caverns = 4,
  Sadness = 5,
  Silence = 6,
};

// The settings the music follows.
struct MusicSettings {
  int32_t musicVolume = 10;  // 0 to 10; 0 is off outside CD mode
  bool cdMode = false;       // music from the CD instead of the sound pack
  // The CD track of each kind 0 to 5; 0 means the default, kind + 1 (a disc
  // of six tracks in kind order).
  std::array<uint32_t, 6> cdTracks{};
};

// Where the player is: world 0 surface, 1 dungeons, 2 caverns, and the tile.
struct MusicPlace {
  int32_t world = 0;
  int16_t x = 0;
  int16_t y = 0;
};

// Chooses the music by the player's world and position and plays it: each
// world has its music, and a list of areas of the surface world and two of
// the dungeons gives other music or silence.
class MusicPlayer {
 public:
  using SettingsSource = std::function<MusicSettings()>;
  using PlaceSource = std::function<MusicPlace()>;

  MusicPlayer();
  virtual ~MusicPlayer();
  MusicPlayer(const MusicPlayer&) = delete;
  MusicPlayer& operator=(const MusicPlayer&) = delete;

  // Where the settings and the player's place are read; until set, the
  // default settings and the surface world at (0, 0).
  void SetSettingsSource(SettingsSource source);
  void SetPlaceSource(PlaceSource source);

  // Computes the kind for the player's place and, when it differs from the
  // one playing and music is on, switches to it; `play` starts it at once.
  void SelectByPosition(int play);
  // The music volume setting changed.
  void ApplyVolume();
  // Plays the loaded music again (after a teleport's surroundings arrived).
  void Resume();
  // Forgets the playing kind so that the next selection starts music.
  void Reset();
  // The login screens' music.
  void PlaySadness();
  // Stops the music (the CD in CD mode); the quit routine's StopMusic step.
  void Stop();

  // The kind of a place; a world other than 0 to 2 keeps `previous`.
  static MusicKind KindAt(int32_t world, int32_t x, int32_t y, MusicKind previous);
  // The pack sound of a kind; null for silence.
  static const char* SoundName(MusicKind kind);
  // The CD track of a kind under these settings.
  static uint32_t CdTrackOf(MusicKind kind, const MusicSettings& settings);

  // State, for tests.
  const SoundObject& Music() const { return music_; }
  int32_t PlayingKind() const { return playingKind_; }
  int32_t ComputedKind() const { return computedKind_; }

 private:
  MusicSettings Settings() const;
  void LoadAndPlay(MusicKind kind, const MusicSettings& settings, bool play);
  void RegisterQuitStep();

  SoundObject music_;
  CLock lock_;  // every operation: they stop and reload the one music object
  int32_t lastVolume_ = -1;
  int32_t computedKind_ = -1;
  int32_t playingKind_ = 0;
  bool actedInCdMode_ = false;  // the mode of the last selection
  bool quitStepSet_ = false;
  SettingsSource settingsSource_;
  PlaceSource placeSource_;
};

// The one music player, built before start-up and destroyed at exit.
extern MusicPlayer TheMusicPlayer;
