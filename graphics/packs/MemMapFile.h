#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/files/ReadOnlyMapping.h"

// What MemMapFile throws; every failure has been traced before the throw.
struct MemMapFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads one pack file (sprite or sound pack) through a read-only mapping, one
// view of one allocation-granularity unit at a time (windows of one mapping
// of the whole file, so moving the view costs no system call), and
// descrambles every byte, a word at a time: the plain byte at file offset p is the stored byte XOR
// the low byte of key entry ((p >> 12) & 0xFFF). The key table is the same for every pack and for
// the tools that write them. A read of at least kDirectReadLength copies the pages this reader has
// not read before straight from the file, and only pages read again come from the mapping: the
// first touch of a mapped page costs several times a copy (far more on a loaded virtual machine),
// and most pack bytes are read once. The reader keeps no read position; all reads of one reader
// must be serialised by its owner.
class MemMapFile {
 public:
  // The pack key table's generator: Random's step from this seed, values from
  // the lower bound (inclusive) to the upper bound (exclusive).
  static constexpr uint32_t kKeySeed = 0x4D525631u;
  static constexpr uint32_t kKeyLowerBound = 0;
  static constexpr uint32_t kKeyUpperBound = 256;
  static constexpr uint32_t kKeyCount = 4096;
  static constexpr uint32_t kPageSize = 4096;
  static constexpr uint32_t kDirectReadLength = kPageSize;
  using KeyTable = std::array<uint16_t, kKeyCount>;

  // The table every pack is scrambled with.
  static const KeyTable& PackKeys();
  // Key byte of a file offset.
  static uint8_t KeyAt(const KeyTable& keys, uint64_t offset) {
    return uint8_t(keys[(offset >> 12) & 0xFFF] & 0xFF);
  }
  // XORs a block that starts at file offset `offset` with its keys (scrambles
  // and descrambles alike).
  static void Scramble(const KeyTable& keys, uint8_t* data, size_t length, uint64_t offset);

  MemMapFile();  // builds the key table; opens nothing
  virtual ~MemMapFile();
  MemMapFile(const MemMapFile&) = delete;
  MemMapFile& operator=(const MemMapFile&) = delete;

  // Opens a game-folder file; throws MemMapFileError when it can't.
  void Open(const char* fileName);
  // Gives up the mapping and the file; harmless when nothing is open.
  void Close();
  // Copies `length` descrambled bytes from file offset `offset`; throws
  // MemMapFileError when the range leaves the file or a view can't be mapped.
  // After a failure the next read maps its view afresh.
  void Read(void* buffer, uint32_t length, uint32_t offset);

  uint32_t FileSize() const { return fileSize_; }
  uint32_t ViewSize() const { return viewSize_; }
  // File offset of the view the last read through the mapping ended in; all
  // ones when none is current.
  uint32_t ViewOffset() const { return viewOffset_; }
  // Views mapped since Open (tests watch remapping).
  uint64_t ViewsMapped() const { return viewsMapped_; }
  const KeyTable& Keys() const { return keyTable_; }

 private:
  static constexpr uint32_t kNoView = 0xFFFFFFFFu;

  // Fills the table; returns the generator's last state.
  static uint32_t BuildKeyTable(KeyTable& keys);
  [[nodiscard]] bool MapViewAt(uint32_t base);
  void UnmapView();
  // [offset, end) through the views of the mapping, or straight from the
  // file; `readOffset` is where the whole read started, for the trace.
  void ReadMapped(uint8_t* out, uint32_t offset, uint32_t end, uint32_t readOffset);
  void ReadDirect(uint8_t* out, uint32_t offset, uint32_t end, uint32_t readOffset);
  bool PageRead(uint64_t offset) const { return pageRead_[size_t(offset / kPageSize)]; }
  [[noreturn]] void FailAccess();
  // Traces that the bytes at `base` (a view's offset) could not be reached
  // and throws.
  [[noreturn]] void FailView(uint32_t readOffset, uint32_t base);

  // Generator state, used while the table is built.
  uint32_t generatorState_ = 0;
  KeyTable keyTable_{};
  platform::ReadOnlyMapping mapping_;
  const uint8_t* view_ = nullptr;
  uint32_t viewLength_ = 0;  // bytes of the current view
  uint32_t viewSize_ = 0;
  uint32_t fileSize_ = 0;
  uint32_t viewOffset_ = kNoView;
  uint64_t viewsMapped_ = 0;
  std::vector<bool> pageRead_;  // per page of the file: read since Open
};
