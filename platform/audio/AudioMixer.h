#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

class AudioBuffer;
class Clock;

// The software mixer behind every sound device: it resamples each playing
// buffer to the output rate (linear interpolation), scales it by the buffer's
// volume and sums the buffers into 16-bit stereo. The SDL backend calls Mix
// from its audio callback; the headless one lets the clock drive it
// (CatchUp), so play cursors follow the manual clock in tests.
class AudioMixer {
 public:
  explicit AudioMixer(uint32_t outputRate);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  uint32_t OutputRate();
  void SetOutputRate(uint32_t rate);

  // Renders `frames` stereo frames (left, right interleaved) into `out`.
  void Mix(int16_t* out, uint32_t frames);
  // Renders and discards (or captures) `frames` frames: moves every play cursor.
  void Advance(uint32_t frames);

  // When clock-driven, every buffer call first renders the frames that the
  // clock in force says have played since the previous call.
  void SetClockDriven(bool on);
  void CatchUp();

  // Keeps up to `maxFrames` rendered frames for a test to read.
  void StartCapture(size_t maxFrames);
  void StopCapture();
  // The captured frames so far (interleaved), emptied by the call.
  std::vector<int16_t> TakeCapture();
  // Frames rendered since the mixer was made.
  uint64_t FramesRendered();

  // Gain of a volume in hundredths of a decibel (0 = 1.0, -10000 = silence).
  static double GainOf(int32_t volume);

 private:
  friend class AudioBuffer;
  void Attach(AudioBuffer* buffer);
  void Detach(AudioBuffer* buffer);
  void CatchUpLocked();
  void MixLocked(int16_t* out, uint32_t frames);

  std::mutex mutex_;  // guards the mixer and the play state of every attached buffer
  uint32_t outputRate_;
  std::vector<AudioBuffer*> buffers_;
  std::vector<double> accumulator_;
  std::vector<int16_t> scratch_;
  uint64_t framesRendered_ = 0;

  bool clockDriven_ = false;
  Clock* clock_ = nullptr;  // the clock the accounting below started on
  uint32_t lastMs_ = 0;
  uint64_t clockMs_ = 0;      // clock time accounted since the accounting started
  uint64_t clockFrames_ = 0;  // frames rendered for that time

  bool capturing_ = false;
  size_t captureLimit_ = 0;
  std::vector<int16_t> capture_;
};

}  // namespace platform
