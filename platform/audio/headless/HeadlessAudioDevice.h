#pragma once

#include <memory>

#include "platform/audio/AudioDevice.h"

namespace platform {

// A sound device without sound: its mixer runs on the clock in force and
// renders into memory, so play cursors move as a (manual) clock advances and
// a test can capture what was played (Mixer().StartCapture).
class HeadlessAudioDevice final : public AudioDevice {
 public:
  // nullptr while the machine is made to have no sound device (SetAvailable).
  static std::unique_ptr<AudioDevice> Open();
  // Tests: false makes every later Open find no device.
  static void SetAvailable(bool available);

  const char* BackendName() const override { return "headless"; }

 private:
  HeadlessAudioDevice();
  void OnPrimaryFormat(const WaveFormat& format) override;
};

}  // namespace platform
