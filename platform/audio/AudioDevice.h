#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioFormat.h"

namespace platform {

class AudioMixer;

// The sound device: the primary (output) format, secondary buffers and their
// duplicates. A backend drives the mixer: SDL from its audio callback,
// headless from the clock into memory.
class AudioDevice {
 public:
  virtual ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Recorded only: one program owns the device.
  AudioResult SetCooperativeLevel(const void* window, uint32_t level);
  // The output format asked for. The headless device mixes at its rate; the
  // SDL device keeps the rate it opened with and resamples to it.
  AudioResult SetPrimaryFormat(const WaveFormat& format);
  const WaveFormat& PrimaryFormat() const { return primary_; }

  // A secondary buffer of desc bytes in `format` (PCM, 8 or 16 bits, 1 or 2
  // channels), filled with silence.
  AudioResult CreateSoundBuffer(uint32_t flags, uint32_t bytes, const WaveFormat* format,
                                std::unique_ptr<AudioBuffer>* buffer);
  // A buffer that shares `original`'s data and starts stopped at position 0 at full volume.
  AudioResult DuplicateSoundBuffer(const AudioBuffer* original,
                                   std::unique_ptr<AudioBuffer>* duplicate);

  AudioMixer& Mixer() { return *mixer_; }
  // "headless" or "sdl".
  virtual const char* BackendName() const = 0;

 protected:
  explicit AudioDevice(uint32_t outputRate);
  virtual void OnPrimaryFormat(const WaveFormat& format) { (void)format; }

  std::shared_ptr<AudioMixer> mixer_;

 private:
  WaveFormat primary_;
  const void* window_ = nullptr;
  uint32_t level_ = 0;
};

// Real is the registered sound backend (SDL, see platform/Backend.h).
enum class AudioBackend { Automatic, Headless, Real, None };

// Opens the sound device; nullptr when there is none (Real: the SDL device
// failed to open or none is registered; Automatic: MRV_AUDIO=none). Automatic
// follows MRV_AUDIO ("headless", "sdl", "none") and otherwise the backend
// choice of platform/Backend.h; when that is the real device and the
// machine has none, the first open says so in one line of the debugger
// output, and that open and every later one get the silent (headless)
// device without probing again, so the game runs on.
[[nodiscard]] std::unique_ptr<AudioDevice> OpenAudioDevice(
    AudioBackend backend = AudioBackend::Automatic);
// Tests: the next Automatic open of the real device probes the machine again.
void ForgetAudioDeviceProbe();

}  // namespace platform
