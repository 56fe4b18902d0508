/*
 * Holds PCM data, lets callers rewrite it while it plays, and adds it to the mixer's output. Calls
 * that use the play cursor or change the play state take the mixer's mutex and call CatchUpLocked
 * before they act. Lock hands out a private copy and Unlock stores it under that same mutex.
 * MixInto takes no lock itself, so its caller must hold the mutex.
 */
#include "platform/audio/AudioBuffer.h"

#include <algorithm>
#include <cstring>

#include "platform/audio/AudioMixer.h"

namespace platform {

AudioBuffer::AudioBuffer(std::shared_ptr<AudioMixer> mixer, const WaveFormat& format,
                         uint32_t flags, std::shared_ptr<std::vector<uint8_t>> data)
    : mixer_(std::move(mixer)),
      format_(format),
      flags_(flags),
      data_(std::move(data)),
      size_(static_cast<uint32_t>(data_->size())) {
  mixer_->Attach(this);
}

AudioBuffer::~AudioBuffer() {
  // The mixer was given a bare pointer, so it must let go before the members are destroyed. The
  // shared mixer_ keeps the mixer alive for this call even when the device is gone.
  mixer_->Detach(this);
}

AudioResult AudioBuffer::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1,
                              void** part2, uint32_t* bytes2, uint32_t flags) {
  if (!part1 || !bytes1) return kAudioInvalidParam;
  std::lock_guard<std::mutex> lock(mixer_->mutex_);
  mixer_->CatchUpLocked();
  if (locked_) return kAudioInvalidCall;
  if (flags & kAudioLockEntireBuffer) {
    offset = 0;
    bytes = size_;
  } else if (flags & kAudioLockFromWriteCursor) {
    // The high half of position_ is the frame index: frame 100 of 16-bit stereo gives byte 400.
    offset = static_cast<uint32_t>(position_ >> 32) * format_.blockAlign;
  }
  if (offset >= size_ || bytes == 0 || bytes > size_) return kAudioInvalidParam;
  // A region past the end wraps: 300 bytes at offset 900 of 1000 give 100 there and 200 from the
  // start.
  const uint32_t first = std::min(bytes, size_ - offset);
  const uint32_t second = bytes - first;
  // A caller with nowhere to receive the second piece is refused before anything is marked locked.
  if (second > 0 && !(part2 && bytes2)) return kAudioInvalidParam;
  lockCopy_.resize(bytes);
  std::memcpy(lockCopy_.data(), data_->data() + offset, first);
  if (second > 0) std::memcpy(lockCopy_.data() + first, data_->data(), second);
  locked_ = true;
  lockOffset_ = offset;
  lockBytes1_ = first;
  lockBytes2_ = second;
  *part1 = lockCopy_.data();
  *bytes1 = first;
  if (part2) *part2 = second > 0 ? lockCopy_.data() + first : nullptr;
  if (bytes2) *bytes2 = second;
  return kAudioOk;
}

AudioResult AudioBuffer::Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) {
  std::lock_guard<std::mutex> lock(mixer_->mutex_);
  // The first pointer must be the very one Lock gave out; a refused call leaves the region locked.
  if (!locked_ || part1 != lockCopy_.data()) return kAudioInvalidParam;
  // Only what was written back counts; never more than was handed out.
  const uint32_t first = std::min(bytes1, lockBytes1_);
  std::memcpy(data_->data() + lockOffset_, lockCopy_.data(), first);
  if (part2 == lockCopy_.data() + lockBytes1_ && lockBytes2_ > 0) {
    const uint32_t second = std::min(bytes2, lockBytes2_);
    std::memcpy(data_->data(), lockCopy_.data() + lockBytes1_, second);
  }
  locked_ = false;
  lockCopy_.clear();
  lockCopy_.shrink_to_fit();
  return kAudioOk;
}

AudioResult AudioBuffer::Write(uint32_t offset, const void* data, uint32_t bytes) {
  void* part1 = nullptr;
  void* part2 = nullptr;
  uint32_t bytes1 = 0, bytes2 = 0;
  // The mutex is free while the copy is being filled; locked_ keeps other Lock calls out until
  // Unlock.
  const AudioResult locked = Lock(offset, bytes, &part1, &bytes1, &part2, &bytes2, 0);
  if (locked != kAudioOk) return locked;
  const uint8_t* in = static_cast<const uint8_t*>(data);
  // 8-bit PCM is unsigned with its middle at 0x80, while 16-bit PCM is signed around 0.
  const int silence = format_.bitsPerSample == 8 ? 0x80 : 0;
  if (in)
    std::memcpy(part1, in, bytes1);
  else
    std::memset(part1, silence, bytes1);
  if (part2 && bytes2) {
    if (in)
      std::memcpy(part2, in + bytes1, bytes2);
    else
      std::memset(part2, silence, bytes2);
  }
  return Unlock(part1, bytes1, part2, bytes2);
}

AudioResult AudioBuffer::Play(uint32_t flags) {
  std::lock_guard<std::mutex> lock(mixer_->mutex_);
  mixer_->CatchUpLocked();
  // On a buffer already playing this changes only the looping flag; the sound does not start over.
  playing_ = true;
  looping_ = (flags & kAudioPlayLooping) != 0;
  return kAudioOk;
}

AudioResult AudioBuffer::Stop() {
  std::lock_guard<std::mutex> lock(mixer_->mutex_);
  mixer_->CatchUpLocked();
  playing_ = false;
  return kAudioOk;
}

AudioResult AudioBuffer::SetVolume(int32_t volume) {
  if (!(flags_ & kAudioBufferCtrlVolume)) return kAudioControlUnavailable;
  if (volume < kAudioVolumeMin || volume > kAudioVolumeMax) return kAudioInvalidParam;
  std::lock_guard<std::mutex> lock(mixer_->mutex_);
  mixer_->CatchUpLocked();
  volume_ = volume;
  // Worked out once per change, so mixing only has to multiply.
  gain_ = AudioMixer::GainOf(volume);
  return kAudioOk;
}

AudioResult AudioBuffer::GetVolume(int32_t* volume) {
  if (!volume) return kAudioInvalidParam;
  std::lock_guard<std::mutex> lock(mixer_->mutex_);
  *volume = volume_;
  return kAudioOk;
}

AudioResult AudioBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) {
  std::lock_guard<std::mutex> lock(mixer_->mutex_);
  mixer_->CatchUpLocked();
  // Both cursors get the same offset, rounded down to a whole frame.
  const uint32_t at = static_cast<uint32_t>(position_ >> 32) * format_.blockAlign;
  if (play) *play = at;
  if (write) *write = at;
  return kAudioOk;
}

AudioResult AudioBuffer::SetCurrentPosition(uint32_t offset) {
  if (offset >= size_) return kAudioInvalidParam;
  std::lock_guard<std::mutex> lock(mixer_->mutex_);
  mixer_->CatchUpLocked();
  // Rounds down to a whole frame and clears the fraction: offset 10 with 4-byte frames becomes
  // frame 2, byte 8.
  position_ = static_cast<uint64_t>(offset / format_.blockAlign) << 32;
  return kAudioOk;
}

AudioResult AudioBuffer::GetStatus(uint32_t* status) {
  if (!status) return kAudioInvalidParam;
  std::lock_guard<std::mutex> lock(mixer_->mutex_);
  mixer_->CatchUpLocked();
  *status = (playing_ ? kAudioStatusPlaying : 0) | (playing_ && looping_ ? kAudioStatusLooping : 0);
  return kAudioOk;
}

void AudioBuffer::SampleAt(uint32_t frame, double* left, double* right) const {
  const uint8_t* p = data_->data() + static_cast<size_t>(frame) * format_.blockAlign;
  double s[2] = {0.0, 0.0};
  for (int c = 0; c < format_.channels; ++c) {
    if (format_.bitsPerSample == 8) {
      // Centred and scaled to the 16-bit range: 0 gives -32768 and 255 gives 32512.
      s[c] = (static_cast<int>(p[c]) - 128) * 256.0;
    } else {
      // Low byte first, then read as signed: bytes 0xFF 0xFF give -1.
      s[c] = static_cast<int16_t>(static_cast<uint16_t>(p[2 * c] | (p[2 * c + 1] << 8)));
    }
  }
  *left = s[0];
  *right = format_.channels == 2 ? s[1] : s[0];
}

void AudioBuffer::MixInto(double* out, uint32_t frames, uint32_t outputRate) {
  const uint32_t count = FrameCount();
  // Less than one whole frame leaves nothing to read, and would make the modulo below divide by
  // zero.
  if (count == 0) {
    playing_ = false;
    return;
  }
  const uint64_t end = static_cast<uint64_t>(count) << 32;
  // Source frames per output frame in 32.32 fixed point: 22050 Hz into 44100 Hz steps by
  // 0x80000000, half a frame, so every second output frame is interpolated.
  const uint64_t step = (static_cast<uint64_t>(format_.samplesPerSec) << 32) / outputRate;
  for (uint32_t i = 0; i < frames; ++i) {
    const uint32_t at = static_cast<uint32_t>(position_ >> 32);
    const double frac = static_cast<double>(position_ & 0xFFFFFFFFu) / 4294967296.0;
    double l0, r0;
    SampleAt(at, &l0, &r0);
    double l = l0, r = r0;
    if (frac != 0.0) {
      uint32_t next = at + 1;
      // After the last frame a loop blends into frame 0, while a one-shot sound holds its last
      // sample.
      if (next >= count) next = looping_ ? 0 : at;
      double l1, r1;
      SampleAt(next, &l1, &r1);
      l += (l1 - l0) * frac;
      r += (r1 - r0) * frac;
    }
    // Added to what is already in the output, without clamping the sum.
    out[2 * i] += l * gain_;
    out[2 * i + 1] += r * gain_;
    position_ += step;
    if (position_ >= end) {
      if (looping_) {
        // The modulo keeps the overshoot, so a loop stays in time, even when one step spans a very
        // short buffer more than once.
        position_ %= end;
      } else {
        // A one-shot sound ends by itself and rewinds, ready to play again.
        playing_ = false;
        position_ = 0;
        return;
      }
    }
  }
}

}  // namespace platform
