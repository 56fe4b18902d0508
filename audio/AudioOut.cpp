/*
 * Moves 16-bit samples from a caller's thread to a looping device buffer. AudioOutWrite fills the
 * pipe, the feeder thread cuts it into blocks, QueueBlock copies each into the ring, and
 * PollDevice retires the blocks the play cursor has left. The slots, the queued count and the play
 * flags change under deviceLock_, while the atomic freeBlocks_ tells the feeder how many blocks it
 * may still queue. Progress is found by polling: by the feeder while it waits for a free block,
 * and by AudioOutClose after the feeder has ended.
 */
#include "audio/AudioOut.h"

#include <cstring>

#include "core/ThreadControl.h"
#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioDevice.h"
#include "platform/time/Clock.h"

AudioOut::AudioOut(platform::AudioDevice* device) : device_(device) {}

AudioOut::~AudioOut() {
  AudioOutClose();
}

bool AudioOut::Quitting() const {
  return QuitFlag.load() != 0;
}

bool AudioOut::AudioOutOpen(uint32_t rate, bool stereo) {
  // An earlier stream is played out and its feeder joined first, so the counters and the pipe
  // below are reset while no thread uses them.
  AudioOutClose();
  platform::AudioDevice* device = device_;
  if (!device) {
    ownDevice_ = platform::OpenAudioDevice();
    device = ownDevice_.get();
  }
  if (!device) return false;
  const platform::WaveFormat format =
      platform::MakePcmFormat(rate, 16, static_cast<uint16_t>(stereo ? 2 : 1));
  std::unique_ptr<platform::AudioBuffer> ring;
  if (device->CreateSoundBuffer(platform::kAudioBufferStatic | platform::kAudioBufferCtrlVolume,
                                kBlockCount * kBlockBytes, &format, &ring) != platform::kAudioOk) {
    ownDevice_.reset();
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(deviceLock_);
    ring_ = std::move(ring);
    writeSlot_ = playSlot_ = queued_ = 0;
    started_ = ringPlaying_ = false;
  }
  freeBlocks_ = kBlockCount;
  pipe_.Reopen();
  feeder_.Start([this] { AudioFeederThread(); }, "Audio Feeder Thread");
  return true;
}

size_t AudioOut::AudioOutWrite(const uint8_t* bytes, size_t length) {
  if (!IsOpen()) return 0;
  return pipe_.Write(bytes, length);
}

void AudioOut::AudioOutSetVolume(uint32_t) {}

void AudioOut::AudioOutClose() {
  if (!IsOpen()) return;
  // The order matters: the closed pipe cuts the feeder's read short, the feeder queues the rest
  // and starts the ring, and after Join this thread alone polls.
  pipe_.Close();
  feeder_.Join();
  while (freeBlocks_.load() < kBlockCount && !Quitting()) {
    PollDevice();
    platform::SleepMs(kClosePollMs);
  }
  std::lock_guard<std::mutex> lock(deviceLock_);
  if (ring_) ring_->Stop();
  ring_.reset();
  ownDevice_.reset();
}

void AudioOut::AudioFeederThread() {
  std::vector<uint8_t> block(kBlockBytes);
  for (uint32_t round = 0;; ++round) {
    for (uint32_t i = 0; i < kBlockCount; ++i) {
      // With all 32 blocks queued, writeSlot_ equals playSlot_, so another block would overwrite
      // the oldest one still to be played.
      while (freeBlocks_.load() == 0) {
        if (Quitting()) {
          pipe_.Close();  // a writer waiting on a full pipe returns
          return;
        }
        PollDevice();
        platform::SleepMs(kFeederPollMs);
      }
      const size_t n = pipe_.ReadFull(block.data(), kBlockBytes);
      if (n == 0) {
        StartDevice();
        return;
      }
      // The stream's last block is played out with silence behind it.
      std::memset(block.data() + n, 0, kBlockBytes - n);
      --freeBlocks_;
      QueueBlock(block.data());
      if (n < kBlockBytes) {
        StartDevice();
        return;
      }
    }
    // By now 32 x 16384 = 524288 bytes are queued, about 3 seconds at 44100 Hz stereo (176400
    // bytes a second).
    if (round == 0) StartDevice();
  }
}

void AudioOut::AudioDoneCallback() {
  ++freeBlocks_;
}

void AudioOut::QueueBlock(const uint8_t* block) {
  std::lock_guard<std::mutex> lock(deviceLock_);
  ring_->Write(writeSlot_ * kBlockBytes, block, kBlockBytes);
  writeSlot_ = (writeSlot_ + 1) % kBlockCount;
  ++queued_;
  if (started_ && !ringPlaying_) {
    // After running dry the ring goes on at the oldest queued block.
    ring_->SetCurrentPosition(playSlot_ * kBlockBytes);
    ring_->Play(platform::kAudioPlayLooping);
    ringPlaying_ = true;
  }
}

void AudioOut::StartDevice() {
  std::lock_guard<std::mutex> lock(deviceLock_);
  if (started_) return;
  started_ = true;
  if (queued_ > 0) {
    ring_->SetCurrentPosition(playSlot_ * kBlockBytes);
    ring_->Play(platform::kAudioPlayLooping);
    ringPlaying_ = true;
  }
}

void AudioOut::PollDevice() {
  uint32_t done = 0;
  {
    std::lock_guard<std::mutex> lock(deviceLock_);
    if (!ring_ || !ringPlaying_) return;
    uint32_t cursor = 0;
    ring_->GetCurrentPosition(&cursor, nullptr);
    const uint32_t cursorSlot = cursor / kBlockBytes;
    // The slot under the cursor is still playing and stays. With playSlot_ 30, five blocks queued
    // and the cursor at byte 20000 (slot 1), slots 30, 31 and 0 are retired and two blocks remain.
    while (queued_ > 0 && playSlot_ != cursorSlot) {
      // A played block becomes silence, so a lap over it plays nothing.
      ring_->Write(playSlot_ * kBlockBytes, nullptr, kBlockBytes);
      playSlot_ = (playSlot_ + 1) % kBlockCount;
      --queued_;
      ++done;
    }
    if (queued_ == 0) {
      ring_->Stop();
      ringPlaying_ = false;
    }
  }
  for (uint32_t i = 0; i < done; ++i) AudioDoneCallback();
}
