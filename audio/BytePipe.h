#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

// A bounded byte pipe between two threads: a write waits while the pipe is
// full, a read while it is empty. Close ends both waits: reads then take
// what is left, and a write after it writes nothing.
class BytePipe {
 public:
  explicit BytePipe(size_t capacity);
  BytePipe(const BytePipe&) = delete;
  BytePipe& operator=(const BytePipe&) = delete;

  // Bytes written: all of them unless the pipe was closed meanwhile.
  size_t Write(const uint8_t* bytes, size_t length);
  // Reads until `length` bytes came or the pipe is closed and empty; the
  // bytes read.
  size_t ReadFull(uint8_t* bytes, size_t length);
  void Close();
  // Opens it again, empty.
  void Reopen();

 private:
  const size_t capacity_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<uint8_t> bytes_;
  bool closed_ = false;
};
