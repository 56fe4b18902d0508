#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/packs/MemMapFile.h"

// The directory of the seven sprite packs of "Game Files", merged in memory,
// with a read position per pack. Pack layout, little-endian: a 16-byte header
// whose u32 at +12 is the directory's offset; there a u32 entry count, then
// per entry a u8 flag, a u32 data offset and a u16 name length with the name.
// Later packs' entries follow the earlier ones', so a lookup from the end
// finds the last entry of a name.
//
// Load commits only when all seven packs have been read whole and every
// count, offset and length in them lies inside its file; a corrupt pack
// throws SpritePackError and leaves the directory as it was. It has no lock:
// its owner serialises every call.
class SpritePackDirectory {
 public:
  static constexpr int kFileCount = 7;
  static const std::array<const char*, kFileCount> kFileNames;
  static constexpr uint32_t kNotFound = 0xFFFFFFFFu;

  struct Entry {
    std::string name;
    uint32_t dataOffset = 0;
    uint8_t flag = 0;
    uint8_t file = 0;  // 1 to 7
  };

  // Opens the seven packs and reads their directories. Throws
  // SpritePackError (corrupt) or MemMapFileError (unreadable).
  void Load();
  // Forgets the entries; the packs stay open.
  void Clear();
  // Forgets everything and closes the packs.
  void Close();

  uint32_t Count() const { return static_cast<uint32_t>(entries_.size()); }
  const Entry& At(uint32_t index) const { return entries_[index]; }
  // The last entry of that name (without regard to case), of any flag; kNotFound on a miss.
  uint32_t FindLast(std::string_view name) const;
  // A sprite entry (flag 1) of that name: the hint is an entry index to search
  // upwards from (then down from hint - 1); 0 or the entry count search down
  // from the last entry; above the count nothing. kNotFound on a miss.
  uint32_t FindSprite(std::string_view name, uint32_t hint) const;

  // Reads at pack `file`'s read position and advances it; throws
  // SpritePackError when the range leaves the file.
  void SetReadPosition(uint8_t file, uint32_t offset);
  uint32_t ReadPosition(uint8_t file) const;
  void Read(uint8_t file, void* buffer, uint32_t length);
  // Throws as Read would when `length` bytes from the read position leave the
  // file: a size read from the pack is checked before anything is sized by it.
  void CheckReadable(uint8_t file, uint64_t length) const;
  // Size of pack file 1 to 7 (0 before Load).
  uint32_t FileSize(uint8_t file) const;
  // Throws SpritePackError naming the pack and what is wrong with it.
  [[noreturn]] static void Corrupt(uint8_t file, const std::string& what);

 private:
  std::vector<Entry> entries_;
  std::array<MemMapFile, kFileCount> readers_;
  std::array<uint32_t, kFileCount> positions_{};
  std::array<uint32_t, kFileCount> sizes_{};
};
