#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/BytePipe.h"
#include "platform/threads/Thread.h"

namespace platform {
class AudioBuffer;
class AudioDevice;
}  // namespace platform

// The MP3 decoder's playback back end, a wave-out device over the sound
// device: the samples go through a pipe of 524288 bytes to a feeder thread,
// which hands them on in 32 blocks of 16384 bytes, each played in turn from
// one looping ring; a block the play cursor has passed is done and free
// again. The device stays paused until the first 32 blocks are queued.
// Closing ends the pipe: the feeder queues what is left (the last block
// padded with silence), starts a device that is still paused, and ends;
// Close then waits until every block has played.
class AudioOut {
 public:
  static constexpr uint32_t kBlockCount = 32;
  static constexpr uint32_t kBlockBytes = 16384;
  static constexpr size_t kPipeBytes = 524288;
  static constexpr uint32_t kFeederPollMs = 100;
  static constexpr uint32_t kClosePollMs = 10;

  // Plays on `device` (tests), or on a device of its own when null.
  explicit AudioOut(platform::AudioDevice* device = nullptr);
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  // 16-bit PCM at `rate`, mono or stereo; false without a sound device.
  [[nodiscard]] bool AudioOutOpen(uint32_t rate, bool stereo);
  // Bytes taken (a full pipe makes the caller wait).
  size_t AudioOutWrite(const uint8_t* bytes, size_t length);
  void AudioOutSetVolume(uint32_t volume);
  void AudioOutClose();
  bool IsOpen() const { return ring_ != nullptr; }

 private:
  void AudioFeederThread();
  // One block more is free (the device's "done").
  void AudioDoneCallback();
  // Reports the blocks the play cursor has passed; stops the ring when none is queued.
  void PollDevice();
  void QueueBlock(const uint8_t* block);
  void StartDevice();
  bool Quitting() const;

  platform::AudioDevice* device_;
  std::unique_ptr<platform::AudioDevice> ownDevice_;
  BytePipe pipe_{kPipeBytes};
  platform::Thread feeder_;
  std::atomic<uint32_t> freeBlocks_{kBlockCount};

  std::mutex deviceLock_;  // the ring and where it stands
  std::unique_ptr<platform::AudioBuffer> ring_;
  uint32_t writeSlot_ = 0;  // slot of the next block queued
  uint32_t playSlot_ = 0;   // slot of the oldest queued block
  uint32_t queued_ = 0;
  bool started_ = false;  // the pause after opening is over
  bool ringPlaying_ = false;
};
