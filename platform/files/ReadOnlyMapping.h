#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A game-folder file opened for mapped reading (the file-mapping stand-in).
// Views are read-only windows of the file; their offsets must be multiples of
// AllocationGranularity(). The first view maps the whole file once (a 64-bit
// address space holds any pack), and every view is a window of that mapping:
// it costs no system call and stays valid until Close. ReadAt copies bytes
// from the file itself, for long reads of pages not yet touched through the
// mapping (the first touch of a mapped page can cost several times a copy).
class ReadOnlyMapping {
 public:
  // 64 KB, as on the game's original systems (a multiple of the page size).
  static uint32_t AllocationGranularity();

  ReadOnlyMapping() = default;
  ~ReadOnlyMapping();
  ReadOnlyMapping(const ReadOnlyMapping&) = delete;
  ReadOnlyMapping& operator=(const ReadOnlyMapping&) = delete;

  // Opens an existing file for reading, with the random-access hint. False
  // when it can't be opened (LastErrorText says why).
  [[nodiscard]] bool Open(std::string_view gamePath);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  uint64_t Size() const { return size_; }

  // The window [offset, offset + length); null on failure (a range outside
  // the file, or the file could not be mapped).
  const uint8_t* MapView(uint64_t offset, size_t length);

  // Copies [offset, offset + length) of the file into `out`. False when the
  // range leaves the file or the file can't be read (LastErrorText says why).
  [[nodiscard]] bool ReadAt(uint64_t offset, void* out, size_t length);

  // The system's text for the last failure.
  const std::string& LastErrorText() const { return error_; }

  // Tests: the next `count` MapView or ReadAt calls of any mapping fail.
  static void FailNextAccesses(int count);

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
  const uint8_t* whole_ = nullptr;  // the file's one mapping, once made
  std::string error_;

  // Takes one pending test failure (and says so in error_).
  bool TakeTestFailure();
  bool InsideFile(uint64_t offset, size_t length) const {
    return fd_ >= 0 && length > 0 && offset <= size_ && length <= size_ - offset;
  }
};

}  // namespace platform
