#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace platform {

// The real sound device: an SDL audio device of 16-bit stereo whose callback
// runs the mixer.
class SdlAudioDevice final : public AudioDevice {
 public:
  // nullptr, with SDL's reason in `why`, when SDL has no audio device to
  // open. What the sound library prints while it looks for one is kept off
  // standard error.
  static std::unique_ptr<AudioDevice> Open(std::string& why);
  ~SdlAudioDevice() override;

  const char* BackendName() const override { return "sdl"; }

 private:
  // What the callback reaches through SDL's user data; it exists before the
  // device is opened, the mixer is attached once the device object stands.
  struct Route {
    std::atomic<AudioMixer*> mixer{nullptr};
  };
  SdlAudioDevice(uint32_t device, uint32_t rate, std::unique_ptr<Route> route);
  static void Callback(void* route, uint8_t* stream, int length);

  uint32_t device_;
  std::unique_ptr<Route> route_;
};

}  // namespace platform
