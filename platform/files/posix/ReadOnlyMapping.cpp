/*
 * Opens a game file read-only and serves its bytes in two ways: as pointers into one mapping of
 * the whole file, or as copies made with positioned reads. Open must succeed first; Close ends
 * both kinds of access and invalidates the pointers handed out. Failures return false or null and
 * leave their text in error_.
 */
#include "platform/files/ReadOnlyMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/files/GameFiles.h"

namespace platform {

namespace {

std::atomic<int> g_failAccesses{0};

std::string ErrorText(int error) {
  return std::strerror(error);
}

}  // namespace

// The result is at least 65536 and grows only with larger pages: with 4096-byte pages, offset
// 65536 passes MapView's alignment test and 4096 does not.
uint32_t ReadOnlyMapping::AllocationGranularity() {
  static const uint32_t granularity = [] {
    const long page = sysconf(_SC_PAGESIZE);
    uint32_t g = 65536;
    if (page > 0 && uint64_t(page) > g) g = uint32_t(page);
    return g;
  }();
  return granularity;
}

ReadOnlyMapping::~ReadOnlyMapping() {
  Close();
}

bool ReadOnlyMapping::Open(std::string_view gamePath) {
  Close();
  auto host = ResolveGamePath(gamePath);
  if (!host) {
    error_ = ErrorText(ENOENT);
    return false;
  }
  const int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error_ = ErrorText(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error_ = ErrorText(errno ? errno : EINVAL);
    ::close(fd);
    return false;
  }
  posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
  fd_ = fd;
  size_ = uint64_t(st.st_size);
  return true;
}

void ReadOnlyMapping::Close() {
  // Unmapping needs the length in size_, so it must come before size_ is cleared.
  if (whole_) munmap(const_cast<uint8_t*>(whole_), size_t(size_));
  whole_ = nullptr;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
}

bool ReadOnlyMapping::TakeTestFailure() {
  int pending = g_failAccesses.load();
  // A failed exchange reloads pending, so threads racing for the last failure cannot both take it.
  while (pending > 0) {
    if (g_failAccesses.compare_exchange_weak(pending, pending - 1)) {
      error_ = ErrorText(ENOMEM);
      return true;
    }
  }
  return false;
}

const uint8_t* ReadOnlyMapping::MapView(uint64_t offset, size_t length) {
  if (TakeTestFailure()) return nullptr;
  if (!InsideFile(offset, length) || offset % AllocationGranularity() != 0) {
    error_ = ErrorText(EINVAL);
    return nullptr;
  }
  // The first view maps the entire file and later ones only add their offset, so views share
  // whole_ and none is unmapped alone.
  if (!whole_) {
    void* all = mmap(nullptr, size_t(size_), PROT_READ, MAP_PRIVATE, fd_, 0);
    if (all == MAP_FAILED) {
      error_ = ErrorText(errno);
      return nullptr;
    }
    // No random-access hint on the mapping: it would keep each fault from
    // mapping the cached pages around it.
    whole_ = static_cast<const uint8_t*>(all);
  }
  return whole_ + offset;
}

bool ReadOnlyMapping::ReadAt(uint64_t offset, void* out, size_t length) {
  if (TakeTestFailure()) return false;
  if (!InsideFile(offset, length)) {
    error_ = ErrorText(EINVAL);
    return false;
  }
  auto* to = static_cast<uint8_t*>(out);
  while (length > 0) {
    // pread may return fewer bytes than asked, hence the loop. On failure, out may already hold
    // the first part.
    const ssize_t got = ::pread(fd_, to, length, off_t(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // A file cut short since Open ends the read like an I/O error.
      error_ = ErrorText(got < 0 ? errno : EIO);
      return false;
    }
    to += got;
    offset += uint64_t(got);
    length -= size_t(got);
  }
  return true;
}

void ReadOnlyMapping::FailNextAccesses(int count) {
  // Replaces the count shared by all mappings in the process; zero turns the failures off.
  g_failAccesses = count;
}

}  // namespace platform
