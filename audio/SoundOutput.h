#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/CLock.h"
#include "platform/audio/AudioDevice.h"
#include "platform/threads/Event.h"

class SoundBuffer;

// What the sound manager shares with the buffers made on its device: the
// device, the table of streamed buffers that its stream thread refills, and
// the slot of the one buffer its fade thread fades. Buffers hold it (shared)
// and leave it when they go; the manager closes it when it ends, so a buffer
// that outlives the manager finds it closed and does nothing. It never calls
// a buffer: the manager's threads do.
class SoundOutput {
 public:
  static constexpr int kMaxStreams = 10;
  static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

  explicit SoundOutput(platform::AudioDevice* device);
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // The device; null once closed.
  platform::AudioDevice* Device() const { return device_.load(); }
  bool IsOpen() const { return device_.load() != nullptr; }
  // The manager's end: no device, no streams, no fade.
  void Close();

  // The stream table. Buffers change it while they hold their own lock; the
  // table's guard is taken after a buffer's lock, never before.
  [[nodiscard]] bool AddStream(SoundBuffer* buffer);
  void RemoveStream(SoundBuffer* buffer);
  int StreamCount();
  SoundBuffer* StreamAt(int index);
  // The table as it is, for one refill round; returns the count.
  int CopyStreams(SoundBuffer* (&out)[kMaxStreams]);

  // How often the stream thread refills; kInfinite until a stream is made.
  uint32_t RefillPeriod() const { return refillPeriod_.load(); }
  void SetRefillPeriod(uint32_t ms) { refillPeriod_ = ms; }
  // "Sound Manager Event", which the stream thread waits on.
  platform::Event& WakeEvent() { return wake_; }

  // Held by the stream thread across a refill round: a buffer about to be
  // released waits for the round in progress (not on the stream thread itself).
  std::mutex& RefillRoundLock() { return refillRound_; }
  void SetStreamThread(uint32_t threadId) { streamThread_ = threadId; }
  void WaitForRefillRound();

  // The buffer being faded, under FadeLock (the manager keeps the fade's
  // volumes under the same lock). A buffer that goes leaves the slot.
  CLock& FadeLock() { return fadeLock_; }
  SoundBuffer*& FadingBuffer() { return fading_; }
  void ForgetFading(SoundBuffer* buffer);

 private:
  std::atomic<platform::AudioDevice*> device_;

  std::mutex streamGuard_;
  uint8_t streamCount_ = 0;
  SoundBuffer* streams_[kMaxStreams] = {};
  std::mutex refillRound_;
  std::atomic<uint32_t> streamThread_{0};
  std::atomic<uint32_t> refillPeriod_{kInfinite};
  platform::Event wake_{platform::Event::Reset::Auto};

  CLock fadeLock_;
  SoundBuffer* fading_ = nullptr;
};
