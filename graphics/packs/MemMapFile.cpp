/*
 * Reads scrambled pack files and gives back plain bytes, and holds the key table and XOR routine
 * that writers share. Open sets up the sizes and the per-page record of what has been read; Read
 * then splits a request between ReadMapped, which works through a movable view, and ReadDirect,
 * which copies from the file and descrambles in the caller's buffer. Both count keys by absolute
 * file offset, so it doesn't matter how a request is cut up. Failures drop the current view, write
 * a trace and throw.
 */
#include "graphics/packs/MemMapFile.h"

#include <algorithm>
#include <cstring>

#include "core/Random.h"
#include "core/TraceLog.h"

namespace {

// out = in XOR key, a word at a time (out may be in itself).
void XorRun(uint8_t* out, const uint8_t* in, size_t length, uint8_t key) {
  // The multiplication repeats the key in all eight bytes: 0x5A becomes 0x5A5A5A5A5A5A5A5A, the
  // same in either byte order.
  const uint64_t pattern = 0x0101010101010101ull * key;
  size_t i = 0;
  for (; i + 32 <= length; i += 32) {
    uint64_t w[4];
    // memcpy permits unaligned addresses, and the whole block is loaded before any of it is
    // stored, which is what lets `out` equal `in`.
    std::memcpy(w, in + i, sizeof w);
    for (uint64_t& word : w) word ^= pattern;
    std::memcpy(out + i, w, sizeof w);
  }
  for (; i + 8 <= length; i += 8) {
    uint64_t w;
    std::memcpy(&w, in + i, sizeof w);
    w ^= pattern;
    std::memcpy(out + i, &w, sizeof w);
  }
  for (; i < length; ++i) out[i] = in[i] ^ key;
}

}  // namespace

const MemMapFile::KeyTable& MemMapFile::PackKeys() {
  // Built on the first call and shared afterwards; C++ runs this initialiser once even when
  // threads race to it.
  static const KeyTable keys = [] {
    KeyTable k{};
    BuildKeyTable(k);
    return k;
  }();
  return keys;
}

uint32_t MemMapFile::BuildKeyTable(KeyTable& keys) {
  // Seed, bounds and fill order together fix the table. Changing any of them makes existing packs
  // unreadable.
  Random generator(int32_t(kKeyLowerBound), int32_t(kKeyUpperBound - 1), kKeySeed);
  for (uint16_t& entry : keys) entry = uint16_t(generator.Next());
  return generator.State();
}

void MemMapFile::Scramble(const KeyTable& keys, uint8_t* data, size_t length, uint64_t offset) {
  while (length > 0) {
    // Stops at the page end because the key changes there: 10 bytes from offset 4090 take 6 with
    // the key of page 0, then 4 with that of page 1.
    const size_t inPage = std::min<uint64_t>(length, kPageSize - (offset % kPageSize));
    XorRun(data, data, inPage, KeyAt(keys, offset));
    data += inPage;
    offset += inPage;
    length -= inPage;
  }
}

MemMapFile::MemMapFile() {
  generatorState_ = BuildKeyTable(keyTable_);
}

MemMapFile::~MemMapFile() {
  Close();
}

void MemMapFile::Open(const char* fileName) {
  // Closing first means a failed Open leaves a size of 0, with which Read refuses every offset.
  Close();
  const uint32_t granularity = platform::ReadOnlyMapping::AllocationGranularity();
  if (!fileName || !mapping_.Open(fileName)) {
    TheTraceLog << "File could not be found (MemMapFile)\r\n";
    throw MemMapFileError("File could not be found (MemMapFile)");
  }
  // Only the low 32 bits of the size count, as offsets are 32-bit.
  fileSize_ = uint32_t(mapping_.Size() & 0xFFFFFFFFu);
  // A file smaller than one unit is a single view: 5000 bytes give a view size of 5000 and a base
  // of 0 for each read. The size is 0 only for an empty file, where Read fails before dividing by
  // it.
  viewSize_ = fileSize_ ? std::min(fileSize_, granularity) : 0;
  viewOffset_ = kNoView;
  viewsMapped_ = 0;
  // Rounded up so that a partial last page has its own flag: 8193 bytes need 3.
  pageRead_.assign((uint64_t(fileSize_) + kPageSize - 1) / kPageSize, false);
}

void MemMapFile::Close() {
  // The view points into the mapping, so it is dropped before the mapping goes.
  UnmapView();
  mapping_.Close();
  fileSize_ = 0;
  viewSize_ = 0;
  pageRead_.clear();
}

void MemMapFile::UnmapView() {
  view_ = nullptr;
  viewLength_ = 0;
  viewOffset_ = kNoView;
}

bool MemMapFile::MapViewAt(uint32_t base) {
  UnmapView();
  // The last view may be shorter: with 65536-byte views, a 150000-byte file has 18928 bytes left
  // at base 131072.
  const uint32_t length = std::min(viewSize_, fileSize_ - base);
  view_ = mapping_.MapView(base, length);
  if (!view_) return false;  // no view is current, so the next read maps afresh
  viewLength_ = length;
  viewOffset_ = base;
  ++viewsMapped_;
  return true;
}

void MemMapFile::FailAccess() {
  UnmapView();
  TheTraceLog << "Access Violation1\r\n"
              << "* ERR = x25\r\n";
  throw MemMapFileError("Access Violation1");
}

void MemMapFile::FailView(uint32_t readOffset, uint32_t base) {
  UnmapView();
  // Tells a failure in the unit where the read began from one in a later unit. With 65536-byte
  // views and a read from 70000, base 65536 takes this branch and base 131072 the other.
  if (base == readOffset - readOffset % viewSize_) {
    TheTraceLog << "ERROR [" << mapping_.LastErrorText() << "OFFSET  [" << readOffset << "]\r\n"
                << "OFFSET2 [" << base << "]\r\n"
                << "J'me suis fait la patisierre erre erre ere 1\r\n"
                << "* ERR = x25-1-1\r\n"
                << "* ERR = x25-1\r\n"
                << "* ERR = x25\r\n";
    throw MemMapFileError("view could not be mapped");
  }
  TheTraceLog << "ERROR [" << mapping_.LastErrorText() << "]\r\n"
              << "OFFSET  [" << readOffset << "]\r\n"
              << "OFFSET2 [" << base << "]\r\n"
              << "J'me suis fait la patisierre erre erre ere 2\r\n"
              << "* ERR = x25-1-2-4\r\n"
              << "* ERR = x25-1-2\r\n"
              << "* ERR = x25-1\r\n"
              << "* ERR = x25\r\n";
  throw MemMapFileError("next view could not be mapped");
}

void MemMapFile::Read(void* buffer, uint32_t length, uint32_t offset) {
  // A range that leaves the file is refused before anything is copied.
  if (offset >= fileSize_ || uint64_t(offset) + length > fileSize_) FailAccess();
  // Has to return before the page marking below, where `end - 1` would wrap for an empty read at
  // offset 0.
  if (length == 0) return;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  const uint32_t end = offset + length;  // no wrap: end <= fileSize_

  if (length < kDirectReadLength) {
    ReadMapped(out, offset, end, offset);
  } else {
    // Runs of pages read before, and of pages not, each in one go.
    for (uint32_t at = offset; at < end;) {
      // Example: 9000 bytes from 4000, with only page 0 read before. The first run is 4000 to 4096
      // through the mapping; the second is 4096 to 13000 straight from the file.
      const bool readBefore = PageRead(at);
      uint64_t runEnd = at;
      do {
        runEnd = std::min<uint64_t>(end, (runEnd / kPageSize + 1) * kPageSize);
      } while (runEnd < end && PageRead(runEnd) == readBefore);
      uint8_t* to = out + (at - offset);
      if (readBefore)
        ReadMapped(to, at, uint32_t(runEnd), offset);
      else
        ReadDirect(to, at, uint32_t(runEnd), offset);
      at = uint32_t(runEnd);
    }
  }
  // Reached only when everything was copied, so a read that throws marks no page. A page touched
  // in part counts as read.
  for (uint64_t page = offset / kPageSize; page <= (end - 1) / kPageSize; ++page)
    pageRead_[size_t(page)] = true;
}

void MemMapFile::ReadDirect(uint8_t* out, uint32_t offset, uint32_t end, uint32_t readOffset) {
  // Leaves the current view alone unless it fails; the base is worked out just for the trace.
  if (!mapping_.ReadAt(offset, out, end - offset))
    FailView(readOffset, offset - offset % viewSize_);
  Scramble(keyTable_, out, end - offset, offset);
}

void MemMapFile::ReadMapped(uint8_t* out, uint32_t offset, uint32_t end, uint32_t readOffset) {
  uint32_t base = offset - offset % viewSize_;
  // Reads that stay in the current unit reuse its view.
  if (base != viewOffset_ && !MapViewAt(base)) FailView(readOffset, base);
  uint32_t i = offset - base;
  uint32_t length = end - offset;
  while (length > 0) {
    // Bytes are still wanted here and Read has checked the range, so the next base lies inside the
    // file.
    if (i == viewLength_) {
      base += viewSize_;
      if (!MapViewAt(base)) FailView(readOffset, base);
      i = 0;
    }
    // One key byte per 4096-byte page of the file.
    const uint64_t at = uint64_t(base) + i;
    const uint32_t inPage = kPageSize - uint32_t(at % kPageSize);
    const uint32_t n = std::min({length, viewLength_ - i, inPage});
    XorRun(out, view_ + i, n, KeyAt(keyTable_, at));
    out += n;
    i += n;
    length -= n;
  }
}
