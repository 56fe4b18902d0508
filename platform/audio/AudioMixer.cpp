/*
 * Each playing buffer is added into an array of doubles, and the sums are then rounded and limited
 * to 16-bit stereo. Rendering is driven either by explicit frame counts (Mix, Advance) or by the
 * clock, where CatchUpLocked turns elapsed milliseconds into frames. Both ways end in MixLocked,
 * which also counts the frames and feeds the capture. The methods named Locked expect mutex_ to be
 * held already, because a std::mutex cannot be taken twice by one thread.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioBuffer.h"
#include "platform/time/Clock.h"

namespace platform {

namespace {
constexpr uint32_t kChunkFrames = 4096;
}  // namespace

AudioMixer::AudioMixer(uint32_t outputRate) : outputRate_(outputRate ? outputRate : 44100) {}

uint32_t AudioMixer::OutputRate() {
  std::lock_guard<std::mutex> lock(mutex_);
  return outputRate_;
}

void AudioMixer::SetOutputRate(uint32_t rate) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Time up to now is rendered at the old rate first; otherwise it would be counted at the new
  // one.
  if (clockDriven_) CatchUpLocked();
  if (rate == 0 || rate == outputRate_) return;
  outputRate_ = rate;
  // Time already played stays accounted at the old rate.
  clockMs_ = 0;
  // Both counters restart together: with clockMs_ alone at zero, the frames due would stay below
  // clockFrames_ and rendering would stall.
  clockFrames_ = 0;
}

double AudioMixer::GainOf(int32_t volume) {
  if (volume <= kAudioVolumeMin) return 0.0;
  if (volume >= kAudioVolumeMax) return 1.0;
  // Amplitude loses a factor of ten per 20 dB: -2000 gives 0.1.
  return std::pow(10.0, volume / 2000.0);
}

void AudioMixer::Attach(AudioBuffer* buffer) {
  std::lock_guard<std::mutex> lock(mutex_);
  buffers_.push_back(buffer);
}

void AudioMixer::Detach(AudioBuffer* buffer) {
  std::lock_guard<std::mutex> lock(mutex_);
  buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), buffer), buffers_.end());
}

void AudioMixer::Mix(int16_t* out, uint32_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  MixLocked(out, frames);
}

void AudioMixer::Advance(uint32_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  while (frames > 0) {
    // Chunks bound the work buffers: 10000 frames render as 4096, 4096 and 1808.
    const uint32_t n = std::min(frames, kChunkFrames);
    scratch_.resize(static_cast<size_t>(n) * 2);
    MixLocked(scratch_.data(), n);
    frames -= n;
  }
}

void AudioMixer::MixLocked(int16_t* out, uint32_t frames) {
  accumulator_.assign(static_cast<size_t>(frames) * 2, 0.0);
  for (AudioBuffer* buffer : buffers_)
    if (buffer->playing_) buffer->MixInto(accumulator_.data(), frames, outputRate_);
  for (size_t i = 0; i < accumulator_.size(); ++i) {
    const double v = std::lround(accumulator_[i]);
    // Limiting the finished sum makes loud mixes saturate instead of wrapping: 20000 + 20000
    // becomes 32767.
    out[i] = static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
  }
  framesRendered_ += frames;
  if (capturing_) {
    const size_t room = captureLimit_ * 2 - std::min(captureLimit_ * 2, capture_.size());
    const size_t n = std::min(room, accumulator_.size());
    capture_.insert(capture_.end(), out, out + n);
  }
}

void AudioMixer::SetClockDriven(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  clockDriven_ = on;
  // Forgetting the clock makes the next catch-up start counting afresh, so time before the switch
  // is not rendered.
  clock_ = nullptr;
}

void AudioMixer::CatchUp() {
  std::lock_guard<std::mutex> lock(mutex_);
  CatchUpLocked();
}

void AudioMixer::CatchUpLocked() {
  if (!clockDriven_) return;
  Clock& clock = TheClock();
  const uint32_t now = clock.NowMs();
  if (clock_ != &clock) {
    // A new clock (a test installed or removed one): start counting from here.
    clock_ = &clock;
    lastMs_ = now;
    clockMs_ = 0;
    clockFrames_ = 0;
    return;
  }
  // The unsigned difference survives a wrap of the counter: 0xFFFFFFF0 to 0x10 is 32 ms.
  clockMs_ += static_cast<uint32_t>(now - lastMs_);
  lastMs_ = now;
  // Taken from the total time, so fractions are not lost: at 44100 Hz, ten 1 ms steps give 441
  // frames, not 440.
  const uint64_t due = clockMs_ * outputRate_ / 1000;
  while (clockFrames_ < due) {
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(due - clockFrames_, kChunkFrames));
    scratch_.resize(static_cast<size_t>(n) * 2);
    MixLocked(scratch_.data(), n);
    clockFrames_ += n;
  }
}

void AudioMixer::StartCapture(size_t maxFrames) {
  std::lock_guard<std::mutex> lock(mutex_);
  CatchUpLocked();
  capturing_ = true;
  captureLimit_ = maxFrames;
  capture_.clear();
}

void AudioMixer::StopCapture() {
  std::lock_guard<std::mutex> lock(mutex_);
  CatchUpLocked();
  capturing_ = false;
}

std::vector<int16_t> AudioMixer::TakeCapture() {
  std::lock_guard<std::mutex> lock(mutex_);
  CatchUpLocked();
  std::vector<int16_t> result;
  result.swap(capture_);
  return result;
}

uint64_t AudioMixer::FramesRendered() {
  std::lock_guard<std::mutex> lock(mutex_);
  CatchUpLocked();
  return framesRendered_;
}

}  // namespace platform
