#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A game-folder file opened for mapped reading (the file-mapping stand-in).
// Views are read-only windows of the file; their offsets must be multiples of
// AllocationGranularity(). The file stays open while the mapping is.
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
  bool Open(std::string_view gamePath);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  uint64_t Size() const { return size_; }

  // Maps [offset, offset + length); null on failure. Each view is given back
  // with UnmapView (same length).
  const uint8_t* MapView(uint64_t offset, size_t length);
  static void UnmapView(const uint8_t* view, size_t length);

  // The system's text for the last failure.
  const std::string& LastErrorText() const { return error_; }

  // Tests: the next `count` MapView calls of any mapping fail.
  static void FailNextViews(int count);

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
  std::string error_;
};

}  // namespace platform
