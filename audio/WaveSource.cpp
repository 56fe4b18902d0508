/*
 * Holds at most one sound pack entry and forwards reads to the pack by its handle. Open must
 * succeed before size, format or data mean anything; without an entry they give 0, null and zero
 * bytes.
 */
#include "audio/WaveSource.h"

#include <cstring>

#include "graphics/packs/SoundPack.h"

WaveSource::WaveSource() = default;

WaveSource::~WaveSource() {
  Close();
}

bool WaveSource::Open(const char* name, uint32_t mode) {
  Close();
  SoundInfo* info = nullptr;
  const uint32_t entry = TheSoundPack.GetSound(name, &info);
  if (entry == 0 || !info) return false;
  entry_ = entry;
  info_ = info;
  const uint16_t channels = mode == 1 ? 2 : 1;
  format_ = platform::MakePcmFormat(info->sampleRate, info->bitsPerSample, channels);
  return true;
}

void WaveSource::Close() {
  // The handle is returned before Abandon clears it; repeated calls then do nothing.
  if (entry_ != 0) TheSoundPack.ReleaseSound(entry_);
  Abandon();
}

void WaveSource::Abandon() {
  entry_ = 0;
  info_ = nullptr;
}

void WaveSource::Read(uint32_t from, uint32_t to, void* destination) {
  // Also keeps the unsigned difference from wrapping: from 10 to 4 would ask for 4294967290 bytes.
  if (to <= from) return;
  if (entry_ == 0) {
    std::memset(destination, 0, to - from);
    return;
  }
  TheSoundPack.ReadSound(entry_, 0, from, to - from, destination);
}

uint32_t WaveSource::GetSize() {
  if (!info_) return 0;
  return info_->dataSize;
}

const platform::WaveFormat* WaveSource::GetFormat() {
  if (!info_) return nullptr;
  return &format_;
}
