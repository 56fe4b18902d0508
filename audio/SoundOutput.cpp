/*
 * Guards two separate pieces of shared state: the stream table under one mutex and the fading slot
 * under another lock. CopyStreams hands out a snapshot whose pointers can outlast a removal, so a
 * departing buffer needs RemoveStream first and WaitForRefillRound second; in the other order a
 * new round could copy its pointer again.
 */
#include "audio/SoundOutput.h"

#include <algorithm>

#include "core/CAutoLock.h"
#include "platform/threads/Thread.h"

SoundOutput::SoundOutput(platform::AudioDevice* device) : device_(device) {}

void SoundOutput::Close() {
  device_ = nullptr;
  {
    CAutoLock guard(fadeLock_);
    fading_ = nullptr;
  }
  std::lock_guard<std::mutex> guard(streamGuard_);
  std::fill(streams_, streams_ + streamCount_, nullptr);
  streamCount_ = 0;
}

bool SoundOutput::AddStream(SoundBuffer* buffer) {
  std::lock_guard<std::mutex> guard(streamGuard_);
  if (std::find(streams_, streams_ + streamCount_, buffer) != streams_ + streamCount_) return true;
  if (streamCount_ >= kMaxStreams) return false;
  streams_[streamCount_++] = buffer;
  return true;
}

void SoundOutput::RemoveStream(SoundBuffer* buffer) {
  std::lock_guard<std::mutex> guard(streamGuard_);
  SoundBuffer** end = streams_ + streamCount_;
  SoundBuffer** found = std::find(streams_, end, buffer);
  if (found == end) return;
  // Closes the gap so the used slots stay contiguous: taking B from A, B, C, D leaves A, C, D and
  // clears slot 3.
  std::copy(found + 1, end, found);
  streams_[--streamCount_] = nullptr;
}

int SoundOutput::StreamCount() {
  std::lock_guard<std::mutex> guard(streamGuard_);
  return streamCount_;
}

SoundBuffer* SoundOutput::StreamAt(int index) {
  std::lock_guard<std::mutex> guard(streamGuard_);
  return index >= 0 && index < streamCount_ ? streams_[index] : nullptr;
}

int SoundOutput::CopyStreams(SoundBuffer* (&out)[kMaxStreams]) {
  std::lock_guard<std::mutex> guard(streamGuard_);
  std::copy(streams_, streams_ + streamCount_, out);
  return streamCount_;
}

void SoundOutput::WaitForRefillRound() {
  // The stream thread holds the round's mutex itself, and std::mutex must not be locked twice by
  // one thread.
  if (streamThread_.load() == platform::CurrentThreadId()) return;
  std::lock_guard<std::mutex> round(refillRound_);
}

void SoundOutput::ForgetFading(SoundBuffer* buffer) {
  CAutoLock guard(fadeLock_);
  if (fading_ == buffer) fading_ = nullptr;
}
