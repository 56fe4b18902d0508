#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/CLock.h"
#include "graphics/packs/MemMapFile.h"

// The shared description of one sound of the pack.
struct SoundInfo {
  uint16_t sampleRate = 0;
  uint8_t bitsPerSample = 0;
  uint32_t dataSize = 0;
};

// The sound pack "Game Files\\MRVGameFile.vsb": a directory of named PCM
// blocks, read through the descrambling pack reader. Entries are handed out
// as handles (directory index + 1), so 0 always means "no entry".
class SoundPack {
 public:
  static constexpr const char* kFileName = "Game Files\\MRVGameFile.vsb";

  SoundPack();
  ~SoundPack();
  SoundPack(const SoundPack&) = delete;
  SoundPack& operator=(const SoundPack&) = delete;

  // Opens the pack and reads its directory; throws when the file is missing or
  // malformed (the directory then stays unloaded).
  void LoadIndex();
  // The first entry named `name` (without regard to case), one user more; 0
  // after a miss, which ends the game with the "Cannot Find" exit message.
  uint32_t GetSound(const char* name, SoundInfo** info);
  // Copies `length` bytes of the entry's data from `position` on. Bytes past
  // the end of the sound are not read and come back as zeros. Returns the
  // entry, or 0 when nothing could be read.
  uint32_t ReadSound(uint32_t entry, uint32_t unused, uint32_t position, uint32_t length,
                     void* buffer);
  void ReleaseSound(uint32_t entry);

  // Tests and checks.
  bool IsLoaded();
  uint32_t EntryCount();
  uint32_t UseCount(uint32_t entry);
  std::string EntryName(uint32_t entry);
  // Closes the reader and forgets the directory (tests; the next request reloads).
  void Unload();

 private:
  struct Entry {
    std::string name;
    uint32_t dataOffset = 0;
    uint32_t dataSize = 0;
    uint16_t sampleRate = 0;
    uint8_t bitsPerSample = 0;
    uint32_t users = 0;
    std::unique_ptr<SoundInfo> info;
  };
  Entry* EntryOf(uint32_t handle);

  bool loaded_ = false;
  MemMapFile reader_;
  std::vector<Entry> directory_;
  uint32_t entryCount_ = 0;
  uint32_t readPosition_ = 0;
  CLock lock_;
};

extern SoundPack TheSoundPack;
