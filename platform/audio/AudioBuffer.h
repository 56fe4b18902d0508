#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioFormat.h"

namespace platform {

class AudioMixer;

// One secondary sound buffer: PCM data (8 or 16 bits, mono or stereo, any
// rate) with its own play cursor, looping flag and volume. Duplicates share
// the data and have a play state of their own. Lock hands out a copy of the
// region(s) asked for; Unlock writes it back, so the mixer never reads a half
// written block.
class AudioBuffer {
 public:
  ~AudioBuffer();
  AudioBuffer(const AudioBuffer&) = delete;
  AudioBuffer& operator=(const AudioBuffer&) = delete;

  // Gives the region [offset, offset + bytes) as one piece or, when it runs
  // past the end, as two (the rest from offset 0). One lock at a time.
  AudioResult Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                   uint32_t* bytes2, uint32_t flags);
  AudioResult Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2);
  // Lock, copy `bytes` of `data` (null: silence) into the region at
  // `offset`, Unlock.
  AudioResult Write(uint32_t offset, const void* data, uint32_t bytes);

  // Starts from the current position; kAudioPlayLooping plays for ever. A
  // buffer that plays to its end without looping stops and rewinds to 0.
  AudioResult Play(uint32_t flags);
  // Stops and keeps the position.
  AudioResult Stop();
  // Hundredths of a decibel, kAudioVolumeMin to kAudioVolumeMax.
  AudioResult SetVolume(int32_t volume);
  AudioResult GetVolume(int32_t* volume);
  // Byte offsets of the next byte to play and of the first byte safe to write.
  AudioResult GetCurrentPosition(uint32_t* play, uint32_t* write);
  AudioResult SetCurrentPosition(uint32_t offset);
  AudioResult GetStatus(uint32_t* status);

  const WaveFormat& Format() const { return format_; }
  uint32_t Size() const { return size_; }
  uint32_t Flags() const { return flags_; }

 private:
  friend class AudioDevice;
  friend class AudioMixer;
  AudioBuffer(std::shared_ptr<AudioMixer> mixer, const WaveFormat& format, uint32_t flags,
              std::shared_ptr<std::vector<uint8_t>> data);
  uint32_t FrameCount() const { return size_ / format_.blockAlign; }
  // Adds this buffer's next `frames` output frames into `out` (stereo doubles).
  void MixInto(double* out, uint32_t frames, uint32_t outputRate);
  void SampleAt(uint32_t frame, double* left, double* right) const;

  const std::shared_ptr<AudioMixer> mixer_;
  const WaveFormat format_;
  const uint32_t flags_;
  const std::shared_ptr<std::vector<uint8_t>> data_;  // shared with duplicates
  const uint32_t size_;

  // Play state, guarded by the mixer's lock.
  bool playing_ = false;
  bool looping_ = false;
  uint64_t position_ = 0;  // frames, 32.32 fixed point
  int32_t volume_ = 0;
  double gain_ = 1.0;

  // The one region handed out by Lock.
  bool locked_ = false;
  uint32_t lockOffset_ = 0;
  uint32_t lockBytes1_ = 0;
  uint32_t lockBytes2_ = 0;
  std::vector<uint8_t> lockCopy_;
};

}  // namespace platform
