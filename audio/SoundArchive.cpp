/*
 * Converts between the sound index's bytes and its entries, and appends new sounds to an archive
 * together with their index entry. ReadIndex and AppendEntry with the type byte share one field
 * layout, so a change to one must be made in the other.
 */
#include "audio/SoundArchive.h"

#include <algorithm>

#include "core/LittleEndian.h"

const char* SoundArchive::ArchiveOf(uint8_t type) {
  switch (type) {
    case SoundArchiveEntry::kTypeMp3:
      return kMp3Path;
    case SoundArchiveEntry::kTypePlain:
      return kPlainPath;
    default:
      return nullptr;
  }
}

std::optional<std::vector<SoundArchiveEntry>> SoundArchive::ReadIndex(const uint8_t* bytes,
                                                                      size_t size) {
  if (!bytes || size < 4) return std::nullopt;
  const uint32_t count = ReadLe32(bytes);
  // Each entry takes at least 13 bytes: a count that can't fit is refused
  // before anything is reserved for it.
  constexpr size_t kFieldBytes = 12;
  // With 30 bytes, (30 - 4) / 13 allows 2 entries, so a count of 3 is refused.
  if (count > (size - 4) / (kFieldBytes + 1)) return std::nullopt;
  std::vector<SoundArchiveEntry> entries(count);
  size_t at = 4;
  for (SoundArchiveEntry& e : entries) {
    if (size - at < 1) return std::nullopt;
    const uint8_t length = bytes[at++];
    // Covers the name and all fixed fields at once, so the reads below need no checks. `at` never
    // passes `size`, which keeps the subtraction from wrapping.
    if (size - at < length + kFieldBytes) return std::nullopt;
    e.name.assign(reinterpret_cast<const char*>(bytes + at), length);
    at += length;
    e.offset = ReadLe32(bytes + at);
    e.length = ReadLe32(bytes + at + 4);
    e.sampleRate = ReadLe16(bytes + at + 8);
    e.bitsPerSample = bytes[at + 10];
    e.type = bytes[at + 11];
    at += kFieldBytes;
  }
  return entries;
}

void SoundArchive::AppendEntry(std::vector<uint8_t>& out, const SoundArchiveEntry& entry,
                               bool withType) {
  // The length is stored in one byte, so a name of 300 bytes is cut to its first 255.
  const size_t length = std::min<size_t>(entry.name.size(), 255);
  out.push_back(static_cast<uint8_t>(length));
  out.insert(out.end(), entry.name.begin(), entry.name.begin() + length);
  AppendLe32(out, entry.offset);
  AppendLe32(out, entry.length);
  AppendLe16(out, entry.sampleRate);
  out.push_back(entry.bitsPerSample);
  if (withType) out.push_back(entry.type);
}

bool WriteSoundArchiveEntry(platform::GameFile& index, platform::GameFile& archive,
                            SoundArchiveEntry entry, const uint8_t* data, size_t length) {
  if (data && length > 0) {
    const std::optional<uint64_t> end = archive.Size();
    // Offsets and lengths are 32-bit, so data ending beyond that range is refused. Data goes in
    // before its entry: a failed write here leaves the index untouched.
    if (!end || *end + length > 0xFFFFFFFFu || !archive.Seek(*end) || !archive.Write(data, length))
      return false;
    // Data of 200 bytes appended to an archive of 1000 gets offset 1000 and length 200. Only the
    // local copy of the entry changes, not the caller's.
    entry.offset = static_cast<uint32_t>(*end);
    entry.length = static_cast<uint32_t>(length);
  }
  std::vector<uint8_t> bytes;
  SoundArchive::AppendEntry(bytes, entry, true);
  const std::optional<uint64_t> end = index.Size();
  return end && index.Seek(*end) && index.Write(bytes.data(), bytes.size());
}
