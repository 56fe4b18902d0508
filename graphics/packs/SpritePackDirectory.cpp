/*
 * Merges the directories of all sprite packs into one list and reads pack data at a position kept
 * per file. Load has to run first, as it opens the readers and sets the sizes that CheckReadable
 * tests against. A caller finds an entry by name, sets the position in that entry's file and calls
 * Read, which moves it on. File numbers start at 1 in the interface, while the arrays behind it
 * start at 0.
 */
#include "graphics/packs/SpritePackDirectory.h"

#include "core/LittleEndian.h"
#include "core/TraceLog.h"
#include "graphics/packs/SpritePackError.h"
#include "platform/AsciiCase.h"

const std::array<const char*, SpritePackDirectory::kFileCount> SpritePackDirectory::kFileNames = {
    "Game Files\\MRVGameFile.vsf",  "Game Files\\MRVGameFile2.vsf", "Game Files\\MRVGameFile3.vsf",
    "Game Files\\MRVGameFile4.vsf", "Game Files\\MRVGameFile5.vsf", "Game Files\\MRVGameFile6.vsf",
    "Game Files\\MRVGameFile7.vsf",
};

namespace {

// The fixed part of a directory entry: u8 flag, u32 data offset, u16 name length.
constexpr uint32_t kEntryFixedSize = 7;
constexpr uint32_t kPackHeaderSize = 16;

}  // namespace

void SpritePackDirectory::Corrupt(uint8_t file, const std::string& what) {
  const std::string text = std::string("Corrupt sprite pack ") + kFileNames[file - 1] + ": " + what;
  TheTraceLog << text << "\r\n";
  throw SpritePackError(text);
}

void SpritePackDirectory::Load() {
  // Opens every pack before parsing any, so a missing one throws before directory work starts.
  for (int f = 0; f < kFileCount; ++f) {
    readers_[f].Close();
    readers_[f].Open(kFileNames[f]);
  }

  // Everything is read into a directory of our own first: a pack that turns
  // out corrupt half-way leaves nothing behind.
  std::vector<Entry> entries;
  std::array<uint32_t, kFileCount> positions{};
  std::array<uint32_t, kFileCount> sizes{};
  for (int f = 0; f < kFileCount; ++f) {
    const uint8_t file = static_cast<uint8_t>(f + 1);
    MemMapFile& reader = readers_[f];
    const uint32_t size = reader.FileSize();
    sizes[f] = size;
    if (size < kPackHeaderSize) Corrupt(file, "shorter than its header");
    uint8_t head[kPackHeaderSize];
    reader.Read(head, kPackHeaderSize, 0);
    const uint32_t directoryOffset = ReadLe32(head + 12);
    // The header check above keeps `size - 4` from wrapping. The 4 bytes are for the entry count:
    // in a 100-byte file the offset may be 16 to 96.
    if (directoryOffset < kPackHeaderSize || directoryOffset > size - 4)
      Corrupt(file, "directory offset " + std::to_string(directoryOffset) + " outside the file");
    uint8_t countBytes[4];
    reader.Read(countBytes, 4, directoryOffset);
    const uint32_t count = ReadLe32(countBytes);
    uint32_t pos = directoryOffset + 4;
    // Bounds the reserve below by the smallest possible entries: size 100 and directory offset 40
    // leave 56 bytes, so 8 entries at most.
    if (count > (size - pos) / kEntryFixedSize)
      Corrupt(file, "entry count " + std::to_string(count) + " runs past the end of the file");
    entries.reserve(entries.size() + count);
    for (uint32_t i = 0; i < count; ++i) {
      // Still needed after the count check, because names use up bytes that it didn't reckon with.
      if (size - pos < kEntryFixedSize) Corrupt(file, "directory entry past the end of the file");
      uint8_t fixed[kEntryFixedSize];
      reader.Read(fixed, kEntryFixedSize, pos);
      pos += kEntryFixedSize;
      Entry entry;
      entry.flag = fixed[0];
      entry.dataOffset = ReadLe32(fixed + 1);
      const uint32_t nameLength = ReadLe16(fixed + 5);
      // Compared with the bytes left rather than added to `pos`, so the test can't overflow; it
      // also comes before the name is allocated at its full length.
      if (nameLength > size - pos) Corrupt(file, "entry name past the end of the file");
      entry.name.resize(nameLength);
      if (nameLength > 0) reader.Read(entry.name.data(), nameLength, pos);
      pos += nameLength;
      if (entry.dataOffset < kPackHeaderSize || entry.dataOffset >= size)
        Corrupt(file, "data offset of \"" + entry.name + "\" outside the file");
      entry.file = file;
      entries.push_back(std::move(entry));
    }
    // Each file's read position starts just past its directory.
    positions[f] = pos;
  }
  // Replaced only now that every pack has parsed; an earlier throw leaves the previous list,
  // positions and sizes as they were.
  entries_ = std::move(entries);
  positions_ = positions;
  sizes_ = sizes;
}

void SpritePackDirectory::Clear() {
  entries_.clear();
  // clear() alone keeps the capacity; this asks for the memory back. Readers, positions and sizes
  // stay, so Read still works without the list.
  entries_.shrink_to_fit();
}

void SpritePackDirectory::Close() {
  Clear();
  for (MemMapFile& reader : readers_) reader.Close();
  positions_ = {};
  sizes_ = {};
}

uint32_t SpritePackDirectory::FindLast(std::string_view name) const {
  // Testing before the decrement lets the unsigned index reach 0 and stop, also for an empty list.
  // Going backwards makes an entry of a later pack win over the same name in an earlier one.
  for (uint32_t i = Count(); i-- > 0;)
    if (platform::EqualsIgnoringAsciiCase(entries_[i].name, name)) return i;
  return kNotFound;
}

uint32_t SpritePackDirectory::FindSprite(std::string_view name, uint32_t hint) const {
  const uint32_t count = Count();
  const auto matches = [&](uint32_t i) {
    return entries_[i].flag == 1 && platform::EqualsIgnoringAsciiCase(entries_[i].name, name);
  };
  // A hint of 0 or the entry count means no hint: the last match wins, as in FindLast.
  if (hint == 0 || hint == count) {
    for (uint32_t i = count; i-- > 0;)
      if (matches(i)) return i;
  } else if (hint < count) {
    // Looks from the hint to the end, then back from just before it: with 10 entries and hint 4,
    // that is 4 to 9, then 3 down to 0. A hint above the count matches nothing.
    for (uint32_t i = hint; i < count; ++i)
      if (matches(i)) return i;
    for (uint32_t i = hint; i-- > 0;)
      if (matches(i)) return i;
  }
  return kNotFound;
}

void SpritePackDirectory::SetReadPosition(uint8_t file, uint32_t offset) {
  // File 0 turns into a huge index, so at() throws for it as for a number too high. The offset
  // itself is not checked until CheckReadable.
  positions_.at(file - 1) = offset;
}

uint32_t SpritePackDirectory::ReadPosition(uint8_t file) const {
  return positions_.at(file - 1);
}

void SpritePackDirectory::CheckReadable(uint8_t file, uint64_t length) const {
  const int f = file - 1;
  if (f < 0 || f >= kFileCount)
    throw SpritePackError("no sprite pack file " + std::to_string(file));
  // The length is tested first so that the subtraction can't wrap. With size 100 and length 30,
  // positions up to 70 pass.
  if (length > sizes_[f] || positions_[f] > sizes_[f] - length)
    throw SpritePackError(std::string("read past the end of ") + kFileNames[f]);
}

void SpritePackDirectory::Read(uint8_t file, void* buffer, uint32_t length) {
  CheckReadable(file, length);
  const int f = file - 1;
  readers_[f].Read(buffer, length, positions_[f]);
  // Moves only after a successful read; if the reader throws, the position stays where it was.
  positions_[f] += length;
}

uint32_t SpritePackDirectory::FileSize(uint8_t file) const {
  return sizes_.at(file - 1);
}
