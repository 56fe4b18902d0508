/*
 * Creates sound buffers on one shared mixer and chooses the backend that opens the device. New
 * buffers and duplicates hold the mixer by shared pointer, so they may outlive the device. For an
 * Automatic open, MRV_AUDIO is looked at first, then the headless test and the registered
 * backends. Only that path can fall back to the silent device; an explicit Real request returns
 * null on failure.
 */
#include "platform/audio/AudioDevice.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

#include "platform/Backend.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/headless/HeadlessAudioDevice.h"
#include "platform/process/DebugOutput.h"

namespace platform {

namespace {

// Limits formats to what SampleAt can decode. blockAlign must match exactly, 4 for 16-bit stereo,
// because it turns frame numbers into byte offsets.
bool IsMixableFormat(const WaveFormat& f) {
  return f.formatTag == kWaveFormatPcm && (f.channels == 1 || f.channels == 2) &&
         (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
         f.blockAlign == f.channels * f.bitsPerSample / 8 && f.samplesPerSec >= 100 &&
         f.samplesPerSec <= 200000;
}

}  // namespace

AudioDevice::AudioDevice(uint32_t outputRate)
    : mixer_(std::make_shared<AudioMixer>(outputRate)),
      primary_(MakePcmFormat(outputRate, 16, 2)) {}

AudioDevice::~AudioDevice() = default;

AudioResult AudioDevice::SetCooperativeLevel(const void* window, uint32_t level) {
  if (level != kAudioLevelNormal && level != kAudioLevelPriority) return kAudioInvalidParam;
  window_ = window;
  level_ = level;
  return kAudioOk;
}

AudioResult AudioDevice::SetPrimaryFormat(const WaveFormat& format) {
  if (!IsMixableFormat(format)) return kAudioBadFormat;
  primary_ = format;
  OnPrimaryFormat(format);
  return kAudioOk;
}

AudioResult AudioDevice::CreateSoundBuffer(uint32_t flags, uint32_t bytes, const WaveFormat* format,
                                           std::unique_ptr<AudioBuffer>* buffer) {
  if (!buffer) return kAudioInvalidParam;
  // Cleared first, so each failure below leaves the caller with null; a buffer already held there
  // is destroyed.
  buffer->reset();
  if (flags & kAudioBufferPrimary) return kAudioInvalidCall;  // see SetPrimaryFormat
  if (!format) return kAudioInvalidParam;
  if (!IsMixableFormat(*format)) return kAudioBadFormat;
  if (bytes < kAudioBufferMinBytes || bytes > kAudioBufferMaxBytes) return kAudioInvalidParam;
  std::shared_ptr<std::vector<uint8_t>> data;
  try {
    data = std::make_shared<std::vector<uint8_t>>(bytes, format->bitsPerSample == 8 ? 0x80 : 0);
  } catch (const std::bad_alloc&) {
    return kAudioOutOfMemory;
  }
  // The constructor is private and open to this class as a friend, which std::make_unique is not.
  buffer->reset(new AudioBuffer(mixer_, *format, flags, std::move(data)));
  return kAudioOk;
}

AudioResult AudioDevice::DuplicateSoundBuffer(const AudioBuffer* original,
                                              std::unique_ptr<AudioBuffer>* duplicate) {
  if (!original || !duplicate) return kAudioInvalidParam;
  // Writing through either buffer changes what both play.
  duplicate->reset(
      new AudioBuffer(original->mixer_, original->format_, original->flags_, original->data_));
  return kAudioOk;
}

namespace {

std::unique_ptr<AudioDevice> OpenRealAudioDevice(std::string& why) {
  const auto open = Registered().openAudioDevice;
  if (!open) {
    why = "no sound backend in this program";
    return nullptr;
  }
  return open(why);
}

// Whether the machine was found without a sound device.
std::mutex g_probeMutex;
bool g_probeFailed = false;

// The real device as the game asks for it: the machine is probed once, and
// when it has no sound device every later open gets the silent one at once.
std::unique_ptr<AudioDevice> OpenGameAudioDevice() {
  // Held during the probe, so a second thread waits and then sees the first one's verdict.
  std::lock_guard<std::mutex> lock(g_probeMutex);
  if (!g_probeFailed) {
    std::string why;
    // Success is not remembered: the next open calls the backend again.
    if (auto device = OpenRealAudioDevice(why)) return device;
    g_probeFailed = true;
    OutputDebugText("No sound device (" + why + "): the game runs without sound\r\n");
  }
  return HeadlessAudioDevice::Open();
}

}  // namespace

void ForgetAudioDeviceProbe() {
  std::lock_guard<std::mutex> lock(g_probeMutex);
  g_probeFailed = false;
}

std::unique_ptr<AudioDevice> OpenAudioDevice(AudioBackend backend) {
  if (backend == AudioBackend::Automatic) {
    const char* env = std::getenv("MRV_AUDIO");
    // Unset, empty and unknown values all go on to the backend choice below.
    const std::string_view choice = env ? env : "";
    if (choice == "none") return nullptr;
    if (choice == "headless") return HeadlessAudioDevice::Open();
    // "sdl" skips the headless test, yet still ends with the silent device when no real one opens.
    if (choice == "sdl" || (!UseHeadlessBackend() && Registered().openAudioDevice))
      return OpenGameAudioDevice();
    return HeadlessAudioDevice::Open();
  }
  switch (backend) {
    case AudioBackend::Headless:
      return HeadlessAudioDevice::Open();
    case AudioBackend::Real: {
      std::string why;
      // The reason is dropped here; the caller sees only null.
      return OpenRealAudioDevice(why);
    }
    default:
      return nullptr;
  }
}

}  // namespace platform
