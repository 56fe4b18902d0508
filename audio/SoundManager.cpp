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

SoundManager::SoundManager() : output_(std::make_shared<SoundOutput>(nullptr)) {}

SoundManager::~SoundManager() {
  // Sound operations from now on find no manager.
  SoundManager* self = this;
  TheSoundManager.compare_exchange_strong(self, nullptr);
  // Both threads end and are joined before anything they use goes away.
  stopping_ = true;
  stopEvent_.Set();
  output_->WakeEvent().Set();
  streamThread_.Join();
  fadeThread_.Join();
  // Buffers that outlive the manager find their output closed.
  output_->Close();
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
  output_ = std::make_shared<SoundOutput>(device_.get());
  streamThread_.Start([this] { StreamThread(); }, "Sound Stream Thread");
  fadeThread_.Start([this] { FadeThread(); }, "Sound Fade Thread");
}

bool SoundManager::ShouldStop() const {
  return stopping_.load() || QuitFlag.load() != 0;
}

void SoundManager::SignalEvent() {
  if (IsAvailable()) output_->WakeEvent().Set();
}

void SoundManager::StreamThread() {
  TheThreadControl.SetThreadRunning(kStreamThreadId);
  output_->SetStreamThread(platform::CurrentThreadId());
  platform::Event& wake = output_->WakeEvent();
  uint32_t t0 = platform::NowMs();
  while (!ShouldStop()) {
    // One round per period from the start of the previous one; a stream that
    // starts wakes the thread at once.
    const uint32_t period = output_->RefillPeriod();
    if (period == kInfinite)
      wake.Wait();
    else
      wake.WaitUntil(t0 + period);
    if (ShouldStop()) break;
    t0 = platform::NowMs();
    {
      // Held across the copy and the refills, so a buffer that leaves the
      // table is never refilled after its release has waited for this round.
      std::lock_guard<std::mutex> round(output_->RefillRoundLock());
      SoundBuffer* copy[kMaxStreams];
      const int count = output_->CopyStreams(copy);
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
  CAutoLock guard(output_->FadeLock());
  return fadeVolume_;
}

void SoundManager::FadeTick() {
  CAutoLock guard(output_->FadeLock());
  SoundBuffer*& fading = output_->FadingBuffer();
  if (!fading) return;
  fading->SetVolume(fadeVolume_);
  fadeVolume_ += fadeStep_;
  if (fadeStep_ < 0) {
    if (fadeVolume_ < kFadeFloor) {
      fading->Stop();
      fading->ReleaseBuffer();
      fading = nullptr;
    }
  } else if (fadeVolume_ > fadeTarget_) {
    fading = nullptr;
  }
}

void SoundManager::FadeOut(SoundBuffer* buffer, int32_t startVolume) {
  if (!IsAvailable()) return;
  CAutoLock guard(output_->FadeLock());
  SoundBuffer*& fading = output_->FadingBuffer();
  fadeVolume_ = startVolume;
  fadeStep_ = -kFadeStep;
  if (fading) fading->Stop();
  fading = buffer;
}

void SoundManager::FadeIn(SoundBuffer* buffer, int32_t target) {
  if (!IsAvailable()) return;
  CAutoLock guard(output_->FadeLock());
  SoundBuffer*& fading = output_->FadingBuffer();
  fadeVolume_ = kFadeFloor;
  fadeTarget_ = target;
  fadeStep_ = kFadeStep;
  if (fading) fading->Stop();
  fading = buffer;
  if (buffer) {
    buffer->SetVolume(kFadeFloor);
    buffer->Play(true);
  }
}
