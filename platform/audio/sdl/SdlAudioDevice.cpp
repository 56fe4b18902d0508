#include "platform/audio/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <cstring>

#include "platform/audio/AudioMixer.h"

namespace platform {

std::unique_ptr<AudioDevice> SdlAudioDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  auto route = std::make_unique<Route>();
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = route.get();
  SDL_AudioSpec have{};
  // Only the rate may differ from what was asked; SDL converts the rest.
  const SDL_AudioDeviceID id =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return std::unique_ptr<AudioDevice>(
      new SdlAudioDevice(id, static_cast<uint32_t>(have.freq), std::move(route)));
}

SdlAudioDevice::SdlAudioDevice(uint32_t device, uint32_t rate, std::unique_ptr<Route> route)
    : AudioDevice(rate), device_(device), route_(std::move(route)) {
  route_->mixer = mixer_.get();
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
  SDL_CloseAudioDevice(device_);  // waits for a running callback
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* route, uint8_t* stream, int length) {
  AudioMixer* mixer = static_cast<Route*>(route)->mixer.load();
  if (!mixer || length <= 0) {
    std::memset(stream, 0, static_cast<size_t>(length > 0 ? length : 0));
    return;
  }
  // 16-bit stereo: four bytes a frame.
  mixer->Mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(length) / 4);
}

}  // namespace platform
