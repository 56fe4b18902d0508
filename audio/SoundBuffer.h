#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/CLock.h"
#include "platform/audio/AudioBuffer.h"

class SoundOutput;
class WaveSource;

// One sound device buffer with the code that fills it: a static buffer that
// holds a whole sound, or a ring of two periods that the stream thread refills
// from the sound's data so that the sound loops without end.
class SoundBuffer {
 public:
  enum Flags : uint32_t { kStreamed = 1, kStatic = 2, kPlaying = 4 };
  enum Mode : uint32_t { kModeStreamed = 1, kModeStatic = 2 };

  SoundBuffer();
  virtual ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  // On the output's device (SoundManager::Output; nothing without one).
  // Mode 1: a streamed ring of 2 x period ms; mode 2: a static buffer of the
  // whole sound. A streamed sound shorter than its ring is refused (no buffer).
  void Create(std::shared_ptr<SoundOutput> output, WaveSource* source, uint32_t mode,
              uint32_t periodMs);
  void Play(bool loop);
  void Stop();
  // Hundredths of a decibel: 0 full, -10000 silent.
  void SetVolume(int32_t volume);
  // Tops the ring up to the play cursor; the stream thread's work.
  void Refill();
  // Gives the device buffer back. A streamed buffer still in the stream table
  // leaves it first, so the stream thread never refills a released buffer.
  void ReleaseBuffer();
  // Play, Stop, SetVolume and Refill do nothing without an open output: before
  // Create, and once the manager has ended.
  bool HasOpenOutput() const;

  // State, for the sound objects and for tests.
  platform::AudioBuffer* DeviceBuffer() const { return buffer_.get(); }
  uint32_t GetFlags() const { return flags_.load(); }
  bool IsPlaying() const { return (flags_.load() & kPlaying) != 0; }
  uint32_t BufferSize() const { return bufferSize_; }
  uint32_t SoundSize() const { return soundSize_; }
  // The stream thread moves these: read under the buffer's lock.
  uint32_t RingCursor() const;
  uint32_t ReadPosition() const;

 protected:
  // Copies `data` into the device buffer at `offset` (one or two regions).
  void WriteRing(uint32_t offset, const uint8_t* data, uint32_t bytes);

  std::unique_ptr<platform::AudioBuffer> buffer_;
  uint32_t readPosition_ = 0;
  uint32_t bufferSize_ = 0;
  uint32_t ringCursor_ = 0;
  uint32_t soundSize_ = 0;
  std::vector<uint8_t> staging_;
  std::atomic<uint32_t> flags_{0};
  WaveSource* source_ = nullptr;
  std::shared_ptr<SoundOutput> output_;
  mutable CLock lock_;  // Play, Stop, SetVolume, Refill and ReleaseBuffer
};
