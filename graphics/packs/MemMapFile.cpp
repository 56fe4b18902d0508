#include "graphics/packs/MemMapFile.h"

#include <algorithm>
#include <cstring>

#include "core/Random.h"
#include "core/TraceLog.h"

const MemMapFile::KeyTable& MemMapFile::PackKeys() {
  static const KeyTable keys = [] {
    KeyTable k{};
    BuildKeyTable(k);
    return k;
  }();
  return keys;
}

uint32_t MemMapFile::BuildKeyTable(KeyTable& keys) {
  Random generator(int32_t(kKeyLowerBound), int32_t(kKeyUpperBound - 1), kKeySeed);
  for (uint16_t& entry : keys) entry = uint16_t(generator.Next());
  return generator.State();
}

void MemMapFile::Scramble(const KeyTable& keys, uint8_t* data, size_t length, uint64_t offset) {
  while (length > 0) {
    const size_t inPage = std::min<uint64_t>(length, kPageSize - (offset % kPageSize));
    const uint8_t key = KeyAt(keys, offset);
    for (size_t i = 0; i < inPage; ++i) data[i] ^= key;
    data += inPage;
    offset += inPage;
    length -= inPage;
  }
}

MemMapFile::MemMapFile() : generatorLower_(kKeyLowerBound), generatorUpper_(kKeyUpperBound) {
  generatorState_ = BuildKeyTable(keyTable_);
}

MemMapFile::~MemMapFile() {
  Close();
}

void MemMapFile::Open(const char* fileName) {
  Close();
  const uint32_t granularity = platform::ReadOnlyMapping::AllocationGranularity();
  if (!fileName || !mapping_.Open(fileName)) {
    TheTraceLog << "File could not be found (MemMapFile)\r\n";
    throw MemMapFileError("File could not be found (MemMapFile)");
  }
  // Only the low 32 bits of the size count, as offsets are 32-bit.
  fileSize_ = uint32_t(mapping_.Size() & 0xFFFFFFFFu);
  viewSize_ = fileSize_ ? std::min(fileSize_, granularity) : 0;
  viewOffset_ = kNoView;
  viewsMapped_ = 0;
}

void MemMapFile::Close() {
  UnmapView();
  mapping_.Close();
  fileSize_ = 0;
  viewSize_ = 0;
}

void MemMapFile::UnmapView() {
  if (view_) platform::ReadOnlyMapping::UnmapView(view_, viewLength_);
  view_ = nullptr;
  viewLength_ = 0;
  viewOffset_ = kNoView;
}

bool MemMapFile::MapViewAt(uint32_t base) {
  UnmapView();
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

void MemMapFile::Read(void* buffer, uint32_t length, uint32_t offset) {
  // A range that leaves the file is refused before anything is copied.
  if (offset >= fileSize_ || uint64_t(offset) + length > fileSize_) FailAccess();
  if (length == 0) return;
  uint8_t* out = static_cast<uint8_t*>(buffer);

  uint32_t base = offset - offset % viewSize_;
  if (base != viewOffset_ && !MapViewAt(base)) {
    TheTraceLog << "ERROR [" << mapping_.LastErrorText() << "OFFSET  [" << offset << "]\r\n"
                << "OFFSET2 [" << base << "]\r\n"
                << "J'me suis fait la patisierre erre erre ere 1\r\n"
                << "* ERR = x25-1-1\r\n"
                << "* ERR = x25-1\r\n"
                << "* ERR = x25\r\n";
    throw MemMapFileError("view could not be mapped");
  }
  uint32_t i = offset - base;
  while (length > 0) {
    if (i == viewLength_) {
      base += viewSize_;
      if (!MapViewAt(base)) {
        TheTraceLog << "ERROR [" << mapping_.LastErrorText() << "]\r\n"
                    << "OFFSET  [" << offset << "]\r\n"
                    << "OFFSET2 [" << base << "]\r\n"
                    << "J'me suis fait la patisierre erre erre ere 2\r\n"
                    << "* ERR = x25-1-2-4\r\n"
                    << "* ERR = x25-1-2\r\n"
                    << "* ERR = x25-1\r\n"
                    << "* ERR = x25\r\n";
        throw MemMapFileError("next view could not be mapped");
      }
      i = 0;
    }
    // One key byte per 4096-byte page of the file.
    const uint64_t at = uint64_t(base) + i;
    const uint32_t inPage = kPageSize - uint32_t(at % kPageSize);
    const uint32_t n = std::min({length, viewLength_ - i, inPage});
    const uint8_t key = KeyAt(keyTable_, at);
    const uint8_t* in = view_ + i;
    for (uint32_t k = 0; k < n; ++k) out[k] = in[k] ^ key;
    out += n;
    i += n;
    length -= n;
  }
}
