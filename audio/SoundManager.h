#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "audio/SoundOutput.h"
#include "platform/audio/AudioDevice.h"
#include "platform/threads/Event.h"
#include "platform/threads/Thread.h"

class SoundBuffer;

// The one owner of the sound device: the primary format, the table of
// streamed buffers that the stream thread (id 5) refills every half period,
// and the one fade that the fade thread (id 6) advances every 50 ms. Buffers
// are made on its Output, which they share with it; it drives them, they never
// call it.
class SoundManager {
 public:
  static constexpr int kMaxStreams = SoundOutput::kMaxStreams;
  static constexpr uint32_t kInfinite = SoundOutput::kInfinite;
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
  // What buffers are made on (SoundBuffer::Create): closed without a device.
  const std::shared_ptr<SoundOutput>& Output() const { return output_; }
  uint32_t RefillPeriod() const { return output_->RefillPeriod(); }
  int StreamCount() { return output_->StreamCount(); }
  SoundBuffer* StreamAt(int index) { return output_->StreamAt(index); }

  // Completed stream rounds and fade ticks (tests wait on them).
  uint64_t RefillRounds() const { return refillRounds_.load(); }
  uint64_t FadeTicks() const { return fadeTicks_.load(); }
  int32_t FadeVolume();

 private:
  void StreamThread();
  void FadeThread();
  void FadeTick();
  bool ShouldStop() const;

  // Under the output's fade lock, with its fading buffer.
  int32_t fadeVolume_ = 0;
  int32_t fadeStep_ = 0;
  int32_t fadeTarget_ = 0;

  std::atomic<uint32_t> flags_{0};
  std::unique_ptr<platform::AudioDevice> device_;
  std::shared_ptr<SoundOutput> output_;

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
