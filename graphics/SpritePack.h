#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/CLock.h"
#include "graphics/SpriteData.h"
#include "graphics/packs/SpritePackDirectory.h"

// The seven sprite packs of "Game Files" behind their merged directory, with
// the cache of the sprites in use. Names are found without regard to case; a
// name present more than once resolves to its last entry, so later packs win.
// Sprites of flag 1 are handed out shared and use-counted; other entries
// (palettes) are only found by name. A corrupt pack leaves the directory
// empty, so lookups then miss cleanly.
class SpritePack {
 public:
  static constexpr int kFileCount = SpritePackDirectory::kFileCount;
  static constexpr const std::array<const char*, kFileCount>& kFileNames =
      SpritePackDirectory::kFileNames;

  SpritePack();
  virtual ~SpritePack();
  SpritePack(const SpritePack&) = delete;
  SpritePack& operator=(const SpritePack&) = delete;

  // Opens the seven packs and builds the merged directory; the first lookup of
  // any kind calls it. Throws SpritePackError on a missing or corrupt pack.
  void LoadIndex();
  // Data offset and file number (1 to 7) of the last entry of that name, any
  // flag; a miss throws.
  uint32_t FindOffset(std::string_view name);
  uint8_t FindFile(std::string_view name);
  // Finds a shared sprite (flag 1), counts one more user and gives its data,
  // read from the pack on first use. Returns its entry index. The hint is an
  // entry index to search upwards from (then down from hint - 1); 0 or the
  // entry count search down from the last entry; above the count nothing.
  uint32_t LoadSprite(std::string_view name, SpriteData** data, uint32_t hint);
  // One user less; the last one frees the sprite.
  void ReleaseSprite(uint32_t index);
  // Frees every cached sprite and the directory; lookups afterwards miss.
  void FreeIndex();
  // Frees everything and closes the packs; the next lookup loads them afresh
  // (tests, and a game folder that changed).
  void Reset();

  // The lock and read positions, for by-name readers (Sprite). Hold the lock
  // around every SetReadPosition / Read sequence.
  CLock& Lock() { return lock_; }
  void SetReadPosition(uint8_t file, uint32_t offset);
  uint32_t ReadPosition(uint8_t file) const;
  // Reads at the file's read position and advances it; throws when the range
  // leaves the file.
  void Read(uint8_t file, void* buffer, uint32_t length);
  // Throws as Read would when `length` bytes from the read position leave the
  // file: a size read from the pack is checked before anything is sized by it.
  void CheckReadable(uint8_t file, uint64_t length) const;
  // Size of pack file 1 to 7 (0 before the directory is loaded).
  uint32_t FileSize(uint8_t file) const;

  uint32_t EntryCount() const { return count_; }
  uint32_t UseCount(uint32_t index) const;
  bool IsCached(uint32_t index) const;

 private:
  // The cache of one directory entry.
  struct Slot {
    uint32_t useCount = 0;
    std::unique_ptr<SpriteData> cached;
  };

  void EnsureLoaded();
  // The last entry of that name, of any flag; a miss throws (see Miss).
  const SpritePackDirectory::Entry& FindAny(std::string_view name);
  [[noreturn]] void Miss(std::string_view name) const;
  // Takes copies: the directory may go while it reads (see LoadSprite).
  std::unique_ptr<SpriteData> ReadSprite(std::string name, uint8_t file, uint32_t dataOffset);

  SpritePackDirectory directory_;
  std::vector<Slot> slots_;  // one per directory entry
  uint32_t count_ = 0;
  bool loaded_ = false;
  CLock lock_;
};

extern SpritePack TheSpritePack;
