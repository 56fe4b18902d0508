/*
 * Passes bytes in order through a deque under one mutex, with a single condition variable for both
 * the full and the empty wait.
 */
#include "audio/BytePipe.h"

#include <algorithm>

BytePipe::BytePipe(size_t capacity) : capacity_(capacity) {}

size_t BytePipe::Write(const uint8_t* bytes, size_t length) {
  std::unique_lock<std::mutex> lock(mutex_);
  size_t written = 0;
  while (written < length) {
    changed_.wait(lock, [&] { return closed_ || bytes_.size() < capacity_; });
    if (closed_) break;
    // Only what fits goes in now, so a write longer than the capacity still gets through: 600000
    // bytes into an empty pipe of 524288 leave 75712 for later rounds.
    const size_t n = std::min(length - written, capacity_ - bytes_.size());
    bytes_.insert(bytes_.end(), bytes + written, bytes + written + n);
    written += n;
    changed_.notify_all();
  }
  return written;
}

size_t BytePipe::ReadFull(uint8_t* bytes, size_t length) {
  std::unique_lock<std::mutex> lock(mutex_);
  size_t read = 0;
  while (read < length) {
    changed_.wait(lock, [&] { return closed_ || !bytes_.empty(); });
    if (bytes_.empty()) break;  // closed and drained
    const size_t n = std::min(length - read, bytes_.size());
    std::copy(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(n), bytes + read);
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(n));
    read += n;
    changed_.notify_all();
  }
  return read;
}

void BytePipe::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

void BytePipe::Reopen() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Bytes the last stream left unread must not run into the next one.
  bytes_.clear();
  closed_ = false;
}
