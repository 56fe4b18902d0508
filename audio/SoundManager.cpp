#include "audio/SoundManager.h"

#include <algorithm>

#include "audio/SoundBuffer.h"
#include "core/CAutoLock.h"
#include "core/ThreadControl.h"
#include "platform/threads/Thread.h"
#include "platform/time/Clock.h"

std::atomic<SoundManager*> TheSoundManager{nullptr};

SoundManager* AvailableSoundManager() {
  SoundManager* manager = TheSoundManager.load();
  return manager && manager->IsAvailable() ? manager : nullptr;
}

namespace {
constexpr int kStreamThreadId = ThreadControl::kSoundStreamThread;
constexpr int kFadeThreadId = ThreadControl::kSoundFadeThread;
}  // namespace

SoundManager* StartSoundManager(const void* window) {
  auto* manager = new SoundManager();
  manager->Init(window, 44100, 16, 2);
  TheThreadControl.SetQuitStep(ThreadControl::QuitStep::EndSoundManager, [] {
    SoundManager* current = TheSoundManager.load();
    if (!current) return;
    current->SignalEvent();
    platform::SleepMs(50);
    // The destructor joins both threads before anything they use goes away.
    if (TheSoundManager.load() == current) delete current;
  });
  return manager;
}

SoundManager::SoundManager() = default;

SoundManager::~SoundManager() {
  // Sound operations from now on find no manager.
  SoundManager* self = this;
  TheSoundManager.compare_exchange_strong(self, nullptr);
  // Both threads end and are joined before anything they use goes away.
  stopping_ = true;
  stopEvent_.Set();
  if (event_) event_->Set();
  streamThread_.Join();
  fadeThread_.Join();
  {
    CAutoLock guard(fadeLock_);
    fadingBuffer_ = nullptr;
  }
  {
    std::lock_guard<std::mutex> guard(streamGuard_);
    streamCount_ = 0;
  }
}

void SoundManager::Init(const void* window, uint32_t rate, uint32_t bits, uint32_t channels) {
  TheSoundManager = this;
  flags_ = 0;
  device_ = platform::OpenAudioDevice();
  if (!device_) return;
  flags_ |= 1;
  device_->SetCooperativeLevel(window, platform::kAudioLevelPriority);
  device_->SetPrimaryFormat(
      platform::MakePcmFormat(rate, static_cast<uint16_t>(bits), static_cast<uint16_t>(channels)));
  refillPeriod_ = kInfinite;
  event_ = std::make_unique<platform::Event>(platform::Event::Reset::Auto);
  {
    std::lock_guard<std::mutex> guard(streamGuard_);
    streamCount_ = 0;
  }
  streamThread_.Start([this] { StreamThread(); }, "Sound Stream Thread");
  fadeThread_.Start([this] { FadeThread(); }, "Sound Fade Thread");
}

bool SoundManager::ShouldStop() const {
  return stopping_.load() || QuitFlag.load() != 0;
}

void SoundManager::SignalEvent() {
  if (event_) event_->Set();
}

bool SoundManager::AddStream(SoundBuffer* buffer) {
  std::lock_guard<std::mutex> guard(streamGuard_);
  for (int i = 0; i < streamCount_; ++i)
    if (streams_[i] == buffer) return true;
  if (streamCount_ >= kMaxStreams) return false;
  streams_[streamCount_++] = buffer;
  return true;
}

void SoundManager::RemoveStream(SoundBuffer* buffer) {
  std::lock_guard<std::mutex> guard(streamGuard_);
  for (int i = 0; i < streamCount_; ++i) {
    if (streams_[i] != buffer) continue;
    std::copy(streams_ + i + 1, streams_ + streamCount_, streams_ + i);
    streams_[--streamCount_] = nullptr;
    return;
  }
}

int SoundManager::StreamCount() {
  std::lock_guard<std::mutex> guard(streamGuard_);
  return streamCount_;
}

SoundBuffer* SoundManager::StreamAt(int index) {
  std::lock_guard<std::mutex> guard(streamGuard_);
  return index >= 0 && index < streamCount_ ? streams_[index] : nullptr;
}

void SoundManager::WaitForRefillRound() {
  if (streamThread_.IsCurrent()) return;
  std::lock_guard<std::mutex> round(refillRound_);
}

void SoundManager::ForgetBuffer(SoundBuffer* buffer) {
  CAutoLock guard(fadeLock_);
  if (fadingBuffer_ == buffer) fadingBuffer_ = nullptr;
}

void SoundManager::StreamThread() {
  TheThreadControl.SetThreadRunning(kStreamThreadId);
  uint32_t t0 = platform::NowMs();
  while (!ShouldStop()) {
    // One round per period from the start of the previous one; a stream that
    // starts wakes the thread at once.
    const uint32_t period = refillPeriod_.load();
    if (period == kInfinite)
      event_->Wait();
    else
      event_->WaitUntil(t0 + period);
    if (ShouldStop()) break;
    t0 = platform::NowMs();
    {
      // Held across the copy and the refills, so a buffer that leaves the
      // table is never refilled after its release has waited for this round.
      std::lock_guard<std::mutex> round(refillRound_);
      SoundBuffer* copy[kMaxStreams];
      int count = 0;
      {
        std::lock_guard<std::mutex> guard(streamGuard_);
        count = streamCount_;
        std::copy(streams_, streams_ + count, copy);
      }
      for (int i = 0; i < count; ++i) copy[i]->Refill();
    }
    ++refillRounds_;
  }
  TheThreadControl.SetThreadStopped(kStreamThreadId);
}

void SoundManager::FadeThread() {
  TheThreadControl.SetThreadRunning(kFadeThreadId);
  // Ticks fall due every 50 ms of the clock, however long a tick took.
  uint32_t due = platform::NowMs() + kFadePeriodMs;
  while (!ShouldStop()) {
    const uint32_t now = platform::NowMs();
    if (static_cast<int32_t>(due - now) > 0) {
      stopEvent_.WaitUntil(due);
      continue;
    }
    due += kFadePeriodMs;
    if (static_cast<int32_t>(now - due) > static_cast<int32_t>(10 * kFadePeriodMs)) due = now;
    FadeTick();
    ++fadeTicks_;
  }
  TheThreadControl.SetThreadStopped(kFadeThreadId);
}

int32_t SoundManager::FadeVolume() {
  CAutoLock guard(fadeLock_);
  return fadeVolume_;
}

void SoundManager::FadeTick() {
  CAutoLock guard(fadeLock_);
  if (!fadingBuffer_) return;
  fadingBuffer_->SetVolume(fadeVolume_);
  fadeVolume_ += fadeStep_;
  if (fadeStep_ < 0) {
    if (fadeVolume_ < kFadeFloor) {
      fadingBuffer_->Stop();
      fadingBuffer_->ReleaseBuffer();
      fadingBuffer_ = nullptr;
    }
  } else if (fadeVolume_ > fadeTarget_) {
    fadingBuffer_ = nullptr;
  }
}

void SoundManager::FadeOut(SoundBuffer* buffer, int32_t startVolume) {
  if (!IsAvailable()) return;
  CAutoLock guard(fadeLock_);
  fadeVolume_ = startVolume;
  fadeStep_ = -kFadeStep;
  if (fadingBuffer_) fadingBuffer_->Stop();
  fadingBuffer_ = buffer;
}

void SoundManager::FadeIn(SoundBuffer* buffer, int32_t target) {
  if (!IsAvailable()) return;
  CAutoLock guard(fadeLock_);
  fadeVolume_ = kFadeFloor;
  fadeTarget_ = target;
  fadeStep_ = kFadeStep;
  if (fadingBuffer_) fadingBuffer_->Stop();
  fadingBuffer_ = buffer;
  if (buffer) {
    buffer->SetVolume(kFadeFloor);
    buffer->Play(true);
  }
}
