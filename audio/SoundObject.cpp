#include "audio/SoundObject.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "core/CAutoLock.h"

std::atomic<uint32_t> SoundObject::noMusic_{0};

SoundObject::SoundObject() = default;

SoundObject::~SoundObject() {
  Release(true);
}

void SoundObject::SetName(const std::string& name) {
  name_ = name.substr(0, kNameSize - 1);
}

// Once the manager has ended, the quit routine may have freed the pack too:
// the entry is then only forgotten.
void SoundObject::CloseSource() {
  if (AvailableSoundManager())
    wave_.Close();
  else
    wave_.Abandon();
}

void SoundObject::Load(const char* name, uint32_t mode) {
  if (NoMusic()) return;
  ++users_;
  if (loaded_) return;
  SetName(name ? name : "");
  loaded_ = 1;
  SoundManager* manager = AvailableSoundManager();
  if (!manager) return;
  // A name the pack lacks has ended the game; the object stays without sound.
  if (!wave_.Open(name_.c_str(), mode)) return;
  Create(manager->Output(), &wave_, mode, 1000);
}

void SoundObject::Play(uint32_t) {
  if (NoMusic() || !loaded_) return;
  SoundBuffer::Play((GetFlags() & kStreamed) != 0);
}

void SoundObject::Stop(uint32_t) {
  if (NoMusic() || !loaded_) return;
  SoundBuffer::Stop();
}

void SoundObject::SetVolume(int32_t level) {
  if (NoMusic() || !loaded_) return;
  if (level == 0) {
    SoundBuffer::Stop();
    return;
  }
  SoundBuffer::SetVolume(VolumeOfLevel(std::clamp(level, 1, 10)));
}

void SoundObject::Duplicate(SoundObject& other) {
  if (NoMusic()) return;
  SoundManager* manager = AvailableSoundManager();
  if (!manager) return;
  // A duplicate into a loaded object replaces its sound.
  if (buffer_ || wave_.HasEntry()) {
    ReleaseBuffer();
    CloseSource();
  }
  loaded_ = 1;
  ++users_;
  SetName(std::string(kCopyPrefix) + other.name_);
  {
    // The fade thread may release the other's device buffer meanwhile.
    CAutoLock guard(other.lock_);
    if (other.buffer_) manager->Device()->DuplicateSoundBuffer(other.buffer_.get(), &buffer_);
    bufferSize_ = other.bufferSize_;
    soundSize_ = other.soundSize_;
  }
  source_ = nullptr;  // a duplicate reads nothing
  output_ = manager->Output();
  flags_ = kStatic;
}

void SoundObject::Release(bool force) {
  if (NoMusic()) return;
  if (!loaded_) {
    users_ = 0;
    return;
  }
  --users_;
  if (users_ > 0 && !force) return;
  users_ = 0;
  ReleaseBuffer();
  CloseSource();
  loaded_ = 0;
}
