#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "audio/SoundBuffer.h"
#include "audio/WaveSource.h"

// A named sound of the sound pack with play, loop, stop, a volume of 0 to 10
// and cheap duplicates that share the sound data. Load mode 1 is streamed
// stereo music (looping), mode 2 a static mono sound played once.
class SoundObject : public SoundBuffer {
 public:
  static constexpr size_t kNameSize = 100;  // names are cut to 99 characters
  static constexpr const char* kCopyPrefix = "Copy of ";
  // Load modes.
  static constexpr uint32_t kStreamedMusic = 1;
  static constexpr uint32_t kStaticSound = 2;

  SoundObject();
  ~SoundObject() override;

  void Load(const char* name, uint32_t mode);
  void Play(uint32_t ignored = 0);
  void Stop(uint32_t ignored = 0);
  // Level 0 to 10: 0 stops, L is applied as L x 166 - 1660 hundredths of a decibel.
  void SetVolume(int32_t level);
  void Duplicate(SoundObject& other);
  void Release(bool force);

  bool IsLoaded() const { return loaded_ != 0; }
  int32_t Users() const { return users_; }
  const std::string& Name() const { return name_; }
  const WaveSource& Source() const { return wave_; }

  // The "NoMusic" setting: not 0 turns every operation of every sound object
  // into a no-op. The start-up sets it from the settings.
  static void SetNoMusic(uint32_t value) { noMusic_ = value; }
  static uint32_t NoMusic() { return noMusic_.load(); }
  static int32_t VolumeOfLevel(int32_t level) { return level * 166 - 1660; }

 private:
  void SetName(const std::string& name);
  void CloseSource();

  WaveSource wave_;
  uint32_t loaded_ = 0;
  int32_t users_ = 0;
  std::string name_;
  static std::atomic<uint32_t> noMusic_;
};
