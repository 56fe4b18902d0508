/*
 * Connects the shared device code to a mixer driven by the clock, with a process-wide switch that
 * makes Open fail.
 */
#include "platform/audio/headless/HeadlessAudioDevice.h"

#include <atomic>

#include "platform/audio/AudioMixer.h"

namespace platform {

namespace {
std::atomic<bool> g_available{true};
}  // namespace

std::unique_ptr<AudioDevice> HeadlessAudioDevice::Open() {
  if (!g_available.load()) return nullptr;
  return std::unique_ptr<AudioDevice>(new HeadlessAudioDevice());
}

void HeadlessAudioDevice::SetAvailable(bool available) {
  g_available = available;
}

HeadlessAudioDevice::HeadlessAudioDevice() : AudioDevice(44100) {
  mixer_->SetClockDriven(true);
}

void HeadlessAudioDevice::OnPrimaryFormat(const WaveFormat& format) {
  // The mixer ignores a rate of zero and keeps its present one.
  mixer_->SetOutputRate(format.samplesPerSec);
}

}  // namespace platform
