/*
 * Defines the one settings record and puts it back to its defaults in place, word by word.
 */
#include "core/ClientConfig.h"

ClientConfig TheClientConfig;

void ClientConfig::ResetForTest() {
  // Atomics cannot be assigned as a whole struct, so each word is copied singly; a new setting
  // needs its own line here.
  const ClientConfig fresh;
  ChatTextColour = fresh.ChatTextColour.load();
  TextShowDelay = fresh.TextShowDelay.load();
  NoMusic = fresh.NoMusic.load();
  Hotkeys.Clear();
  GammaStep = fresh.GammaStep.load();
  MusicVolume = fresh.MusicVolume.load();
  SoundVolume = fresh.SoundVolume.load();
  Kelbo = fresh.Kelbo.load();
  Dither = fresh.Dither.load();
  DebugMode = fresh.DebugMode.load();
  PagesAllowed = fresh.PagesAllowed.load();
  Shout = fresh.Shout.load();
  PageSound = fresh.PageSound.load();
  CDMusic = fresh.CDMusic.load();
  for (size_t n = 0; n < CDTracks.size(); ++n) CDTracks[n] = fresh.CDTracks[n].load();
  LockTarget = fresh.LockTarget.load();
  Windowed = fresh.Windowed.load();
  IgnoreList.Empty();
}
