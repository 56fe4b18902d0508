#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/CLock.h"
#include "platform/audio/AudioDevice.h"
#include "platform/threads/Event.h"
#include "platform/threads/Thread.h"

class SoundBuffer;

// The one owner of the sound device: the primary format, the table of
// streamed buffers that the stream thread (id 5) refills every half period,
// and the one fade that the fade thread (id 6) advances every 50 ms.
class SoundManager {
 public:
  static constexpr int kMaxStreams = 10;
  static constexpr uint32_t kInfinite = 0xFFFFFFFFu;
  static constexpr uint32_t kFadePeriodMs = 50;
  static constexpr int32_t kFadeFloor = -2000;
  static constexpr int32_t kFadeStep = 50;

  SoundManager();
  virtual ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // Opens the device; without one every sound operation stays a silent no-op.
  void Init(const void* window, uint32_t rate, uint32_t bits, uint32_t channels);
  void FadeOut(SoundBuffer* buffer, int32_t startVolume);
  void FadeIn(SoundBuffer* buffer, int32_t target);
  // Wakes the stream thread (so that it sees the quit flag at once).
  void SignalEvent();

  bool IsAvailable() const { return (flags_.load() & 1) != 0; }
  platform::AudioDevice* Device() const { return device_.get(); }
  uint32_t RefillPeriod() const { return refillPeriod_.load(); }

  // The stream table, used by the buffers while they hold their own lock.
  bool AddStream(SoundBuffer* buffer);
  void RemoveStream(SoundBuffer* buffer);
  int StreamCount();
  SoundBuffer* StreamAt(int index);
  void SetRefillPeriod(uint32_t ms) { refillPeriod_ = ms; }
  // Waits for a refill round in progress (a buffer about to be released).
  void WaitForRefillRound();
  // A buffer that goes away stops being faded.
  void ForgetBuffer(SoundBuffer* buffer);

  // Completed stream rounds and fade ticks (tests wait on them).
  uint64_t RefillRounds() const { return refillRounds_.load(); }
  uint64_t FadeTicks() const { return fadeTicks_.load(); }
  int32_t FadeVolume();

 private:
  void StreamThread();
  void FadeThread();
  void FadeTick();
  bool ShouldStop() const;

  CLock fadeLock_;
  SoundBuffer* fadingBuffer_ = nullptr;
  int32_t fadeVolume_ = 0;
  int32_t fadeStep_ = 0;
  int32_t fadeTarget_ = 0;

  std::atomic<uint32_t> flags_{0};
  std::unique_ptr<platform::AudioDevice> device_;

  std::mutex streamGuard_;  // the table; taken after a buffer's lock, never before
  uint8_t streamCount_ = 0;
  SoundBuffer* streams_[kMaxStreams] = {};
  std::mutex refillRound_;  // held by the stream thread while it refills
  std::atomic<uint32_t> refillPeriod_{kInfinite};

  std::unique_ptr<platform::Event> event_;  // "Sound Manager Event"
  platform::Event stopEvent_{platform::Event::Reset::Manual};
  std::atomic<bool> stopping_{false};
  platform::Thread streamThread_;
  platform::Thread fadeThread_;
  std::atomic<uint64_t> refillRounds_{0};
  std::atomic<uint64_t> fadeTicks_{0};
};

// The manager in force; null before Init and after its destruction.
extern std::atomic<SoundManager*> TheSoundManager;

// The manager when it exists and has a device, otherwise null.
SoundManager* AvailableSoundManager();

// Start-up: makes the one manager, opens the device at 44100 Hz, 16 bits,
// stereo, and gives the quit routine its step: wake the stream thread, wait
// 50 ms, destroy the manager.
SoundManager* StartSoundManager(const void* window);
