#include "platform/audio/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstring>

#include "platform/audio/AudioMixer.h"

namespace platform {

namespace {

// ALSA prints every failure of its configuration to standard error, eight
// lines for a machine without a sound card. Its error handler is replaced
// while SDL looks for a device, through the library SDL uses (libasound
// loaded by name, so the build needs no ALSA of its own).
class QuietSoundLibrary {
 public:
  using Handler = void (*)(const char* file, int line, const char* function, int err,
                           const char* format, ...);
  QuietSoundLibrary() {
    library_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library_) setHandler_ = SetHandlerFunction(dlsym(library_, "snd_lib_error_set_handler"));
    if (setHandler_) setHandler_(&Ignore);
  }
  ~QuietSoundLibrary() {
    if (setHandler_) setHandler_(nullptr);  // its own handler again
    if (library_) dlclose(library_);
  }
  QuietSoundLibrary(const QuietSoundLibrary&) = delete;
  QuietSoundLibrary& operator=(const QuietSoundLibrary&) = delete;

 private:
  using SetHandler = int (*)(Handler);
  static SetHandler SetHandlerFunction(void* symbol) {
    SetHandler f = nullptr;
    static_assert(sizeof f == sizeof symbol);
    std::memcpy(&f, &symbol, sizeof f);
    return f;
  }
  static void Ignore(const char*, int, const char*, int, const char*, ...) {}

  void* library_ = nullptr;
  SetHandler setHandler_ = nullptr;
};

}  // namespace

std::unique_ptr<AudioDevice> SdlAudioDevice::Open(std::string& why) {
  QuietSoundLibrary quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return nullptr;
  }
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
    why = SDL_GetError();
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
