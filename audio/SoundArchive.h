#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/GameFiles.h"

// The compressed sound archives of the first run. The index
// "Game Files\\SNMCI._" holds a u32 count n and n entries back to back:
// u8 name length L, the name, u32 offset and u32 length of the entry's data
// in its archive, u16 sample rate, u8 bits per sample, u8 type (0: an MP3
// stream in "Game Files\\SNMCD._", 1: bytes kept as they are in
// "Game Files\\SNMCF._", others: no data); numbers little-endian. The
// archives have no header. "Game Files\\MD.MD" marks a pack still to build.
struct SoundArchiveEntry {
  static constexpr uint8_t kTypeMp3 = 0;
  static constexpr uint8_t kTypePlain = 1;

  std::string name;  // at most 255 bytes
  uint32_t offset = 0;
  uint32_t length = 0;
  uint16_t sampleRate = 0;
  uint8_t bitsPerSample = 0;
  uint8_t type = 0;

  bool HasData() const { return type == kTypeMp3 || type == kTypePlain; }
};

struct SoundArchive {
  static constexpr const char* kIndexPath = "Game Files\\SNMCI._";
  static constexpr const char* kMp3Path = "Game Files\\SNMCD._";
  static constexpr const char* kPlainPath = "Game Files\\SNMCF._";
  static constexpr const char* kMarkerPath = "Game Files\\MD.MD";

  // The archive of an entry's type; null for a type without data.
  static const char* ArchiveOf(uint8_t type);
  // The entries of an index; nullopt when they run past its end.
  static std::optional<std::vector<SoundArchiveEntry>> ReadIndex(const uint8_t* bytes, size_t size);
  // An entry as the index stores it: with the type byte, or without it as
  // the sound pack's directory does.
  static void AppendEntry(std::vector<uint8_t>& out, const SoundArchiveEntry& entry, bool withType);
};

// Appends `length` bytes of data to the end of `archive` and the entry that
// addresses them to the end of `index` (the entry's offset and length become
// the data's place; without data they stay as given). The index's count is
// the caller's. False when a write failed.
[[nodiscard]] bool WriteSoundArchiveEntry(platform::GameFile& index, platform::GameFile& archive,
                                          SoundArchiveEntry entry, const uint8_t* data,
                                          size_t length);
