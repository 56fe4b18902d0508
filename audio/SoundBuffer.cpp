#include "audio/SoundBuffer.h"

#include <algorithm>

#include "audio/SoundOutput.h"
#include "audio/WaveSource.h"
#include "core/CAutoLock.h"
#include "core/TraceLog.h"

namespace {
// The flags every buffer is made with: static, frequency, pan and volume control.
constexpr uint32_t kBufferFlags = platform::kAudioBufferStatic |
                                  platform::kAudioBufferCtrlFrequency |
                                  platform::kAudioBufferCtrlPan | platform::kAudioBufferCtrlVolume;
}  // namespace

SoundBuffer::SoundBuffer() = default;

SoundBuffer::~SoundBuffer() {
  if (output_) output_->ForgetFading(this);
  ReleaseBuffer();
}

bool SoundBuffer::HasOpenOutput() const {
  return output_ && output_->IsOpen();
}

void SoundBuffer::Create(std::shared_ptr<SoundOutput> output, WaveSource* source, uint32_t mode,
                         uint32_t periodMs) {
  platform::AudioDevice* device = output ? output->Device() : nullptr;
  if (!device || !source || (mode != kModeStreamed && mode != kModeStatic)) return;
  if (buffer_) ReleaseBuffer();
  output_ = std::move(output);
  source_ = source;
  flags_ = mode;
  soundSize_ = source->GetSize();
  const platform::WaveFormat* format = source->GetFormat();
  if (!format) return;
  if (mode == kModeStreamed) {
    bufferSize_ = format->avgBytesPerSec * periodMs * 2 / 1000;
    // The ring is filled from the sound and wraps to its start at most once a
    // refill: a sound shorter than the ring cannot be streamed.
    if (soundSize_ < bufferSize_ || bufferSize_ == 0) {
      TheTraceLog << "Streamed sound shorter than its buffer (" << soundSize_ << " < "
                  << bufferSize_ << ")\r\n";
      bufferSize_ = 0;
      return;
    }
    output_->SetRefillPeriod(periodMs / 2);
  } else {
    bufferSize_ = soundSize_;
  }
  readPosition_ = 0;
  ringCursor_ = 0;
  if (device->CreateSoundBuffer(kBufferFlags, bufferSize_, format, &buffer_) !=
      platform::kAudioOk) {
    buffer_.reset();
    return;
  }
  staging_.assign(bufferSize_, 0);
  source->Read(0, bufferSize_, staging_.data());
  WriteRing(0, staging_.data(), bufferSize_);
  readPosition_ = bufferSize_;
  // Only a ring is refilled; a static sound needs no second copy of its data.
  if (mode == kModeStatic) std::vector<uint8_t>().swap(staging_);
}

void SoundBuffer::WriteRing(uint32_t offset, const uint8_t* data, uint32_t bytes) {
  buffer_->Write(offset, data, bytes);
}

void SoundBuffer::Play(bool loop) {
  CAutoLock guard(lock_);
  if (!HasOpenOutput() || !buffer_) return;
  const uint32_t flags = flags_.load();
  if (flags & kStreamed) {
    // A ring only makes sense looping; played once it would stop after two seconds.
    loop = true;
    if (!(flags & kPlaying)) {
      if (!output_->AddStream(this)) {
        TheTraceLog << "Stream table full\r\n";
        return;
      }
      flags_ |= kPlaying;
      output_->WakeEvent().Set();
      buffer_->Play(platform::kAudioPlayLooping);
      return;
    }
  }
  if ((flags & kPlaying) && loop) return;
  flags_ |= kPlaying;
  buffer_->Play(loop ? platform::kAudioPlayLooping : 0);
}

void SoundBuffer::Stop() {
  CAutoLock guard(lock_);
  if (!HasOpenOutput() || !buffer_ || !(flags_.load() & kPlaying)) return;
  if (flags_.load() & kStreamed) output_->RemoveStream(this);
  flags_ &= ~kPlaying;
  buffer_->Stop();
}

void SoundBuffer::SetVolume(int32_t volume) {
  CAutoLock guard(lock_);
  if (!HasOpenOutput() || !buffer_) return;
  buffer_->SetVolume(std::clamp(volume, platform::kAudioVolumeMin, platform::kAudioVolumeMax));
}

void SoundBuffer::Refill() {
  CAutoLock guard(lock_);
  if (!HasOpenOutput() || !buffer_ || !source_ || !(flags_.load() & kPlaying) ||
      !(flags_.load() & kStreamed) || bufferSize_ == 0)
    return;
  uint32_t play = 0;
  buffer_->GetCurrentPosition(&play, nullptr);
  if (play >= bufferSize_) return;
  // Everything from the ring cursor up to the play cursor has been played.
  // Equal cursors mean nothing was played since the last refill (the ring is
  // refilled far more often than it laps), so nothing is overwritten.
  uint32_t n = 0;
  if (ringCursor_ < play)
    n = play - ringCursor_;
  else if (ringCursor_ > play)
    n = bufferSize_ - ringCursor_ + play;
  if (n == 0) return;
  const uint64_t end = static_cast<uint64_t>(readPosition_) + n;
  if (end > soundSize_) {
    // The sound loops: after its last byte the data continues from byte 0.
    const uint32_t tail = soundSize_ - readPosition_;
    if (tail > 0) source_->Read(readPosition_, soundSize_, staging_.data());
    source_->Read(0, static_cast<uint32_t>(end - soundSize_), staging_.data() + tail);
    readPosition_ = static_cast<uint32_t>(end - soundSize_);
  } else {
    source_->Read(readPosition_, static_cast<uint32_t>(end), staging_.data());
    readPosition_ = static_cast<uint32_t>(end);
  }
  WriteRing(ringCursor_, staging_.data(), n);
  ringCursor_ = (ringCursor_ + n) % bufferSize_;
}

uint32_t SoundBuffer::RingCursor() const {
  CAutoLock guard(lock_);
  return ringCursor_;
}

uint32_t SoundBuffer::ReadPosition() const {
  CAutoLock guard(lock_);
  return readPosition_;
}

void SoundBuffer::ReleaseBuffer() {
  // Out of the stream table and past the refill round in progress before the
  // lock is taken: the stream thread takes it inside the round.
  if (output_) {
    output_->RemoveStream(this);
    output_->WaitForRefillRound();
  }
  // The fade thread releases while the game may still set the volume or play.
  CAutoLock guard(lock_);
  flags_ &= ~kPlaying;
  buffer_.reset();
  std::vector<uint8_t>().swap(staging_);
}
