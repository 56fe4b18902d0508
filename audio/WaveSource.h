#pragma once

#include <cstdint>

#include "platform/audio/AudioFormat.h"

struct SoundInfo;

// The data behind a sound buffer: one entry of the sound pack and its PCM
// format. The sound pack stores no channel count: mode 1 (streamed music) is
// stereo, any other mode mono.
class WaveSource {
 public:
  WaveSource();
  virtual ~WaveSource();
  WaveSource(const WaveSource&) = delete;
  WaveSource& operator=(const WaveSource&) = delete;

  // Takes the named entry of the pack; false (and no entry) when the pack
  // lacks it, in which case the pack has already ended the game.
  [[nodiscard]] bool Open(const char* name, uint32_t mode);
  // Gives the entry back to the pack.
  void Close();
  // Forgets the entry without giving it back (the pack may be gone).
  void Abandon();
  bool HasEntry() const { return entry_ != 0; }

  // Copies bytes [from, to) of the sound's data into `destination`.
  virtual void Read(uint32_t from, uint32_t to, void* destination);
  // Bytes of data; 0 without an entry.
  virtual uint32_t GetSize();
  // The PCM format; null without an entry.
  virtual const platform::WaveFormat* GetFormat();

 private:
  SoundInfo* info_ = nullptr;  // owned by the pack while the entry is held
  platform::WaveFormat format_;
  uint32_t entry_ = 0;  // pack entry handle, 0 = none
};
