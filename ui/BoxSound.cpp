/*
 * Starts a sound on the caller's copy, then holds the calling thread for the pause, even at volume
 * 0.
 */
#include "ui/BoxSound.h"

#include "audio/SoundObject.h"
#include "core/ClientConfig.h"
#include "platform/time/Clock.h"

namespace box_sound {

void Play(SoundObject& copy, SoundObject& source) {
  copy.Duplicate(source);
  const int32_t volume = TheClientConfig.SoundVolume.load();
  copy.SetVolume(volume);
  if (volume != 0) copy.Play();
  platform::TheClock().Sleep(kPauseMs);
}

}  // namespace box_sound
