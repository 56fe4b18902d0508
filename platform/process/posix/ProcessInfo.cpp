/*
 * Answers questions about the running process, the machine's memory and a host file by reading
 * Linux's /proc text files and asking the kernel. ForEachLine feeds a file's lines to a lambda,
 * which picks them apart with the small parsers. The number parsers stop at the first character
 * they can't use and report no error, so odd text gives a zero or a skipped line rather than a
 * failed call. Nothing is cached: a result is a snapshot taken at the call.
 */
#include "platform/process/ProcessInfo.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// Reads a file line by line into a fixed buffer; lines longer than the buffer
// are cut. `onLine` returns false to stop.
template <typename OnLine>
bool ForEachLine(const char* path, OnLine onLine) {
  int fd;
  do {
    fd = open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  char chunk[4096];
  char line[1024];
  size_t length = 0;
  bool go = true;
  while (go) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    // A signal that interrupts the read is not the end of the file; leaving the loop here would
    // lose the remaining lines.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n && go; ++i) {
      if (chunk[i] == '\n') {
        line[length] = '\0';
        go = onLine(line, length);
        length = 0;
      } else if (length + 1 < sizeof line) {
        line[length++] = chunk[i];
      }
    }
  }
  // A last line without a newline is still in the buffer and is handed over here, unless the
  // callback has already asked to stop.
  if (go && length > 0) {
    line[length] = '\0';
    onLine(line, length);
  }
  close(fd);
  return true;
}

// Moves p past the digits so that the caller can check the separator next: "1f-" gives 31 and
// leaves p on the '-'. With no digit the result is 0 and p stays put.
uint64_t ParseHex(const char*& p) {
  uint64_t v = 0;
  for (;; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      v = v * 16 + uint64_t(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      v = v * 16 + uint64_t(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      v = v * 16 + uint64_t(c - 'A' + 10);
    } else {
      return v;
    }
  }
}

uint64_t ParseDecimal(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  uint64_t v = 0;
  while (*p >= '0' && *p <= '9') v = v * 10 + uint64_t(*p++ - '0');
  return v;
}

bool StartsWith(const char* line, const char* prefix) {
  while (*prefix)
    if (*line++ != *prefix++) return false;
  return true;
}

void SkipField(const char*& p) {
  while (*p && *p != ' ') ++p;
  while (*p == ' ') ++p;
}

}  // namespace

bool ForEachMemoryRegion(MemoryRegionVisitor visit, void* user) {
  return ForEachLine("/proc/self/maps", [&](const char* line, size_t) {
    MemoryRegion r;
    const char* p = line;
    r.start = ParseHex(p);
    // Returning true skips this line and goes on with the next one.
    if (*p++ != '-') return true;
    r.end = ParseHex(p);
    while (*p == ' ') ++p;
    // Tested from left to right, so a short line ends the test at its terminator and nothing
    // behind it is read.
    if (p[0] == '\0' || p[1] == '\0' || p[2] == '\0' || p[3] == '\0') return true;
    r.read = p[0] == 'r';
    r.write = p[1] == 'w';
    r.execute = p[2] == 'x';
    r.shared = p[3] == 's';
    SkipField(p);
    r.offset = ParseHex(p);
    while (*p == ' ') ++p;
    SkipField(p);  // device
    SkipField(p);  // inode
    size_t n = 0;
    while (*p && n + 1 < sizeof r.path) r.path[n++] = *p++;
    r.path[n] = '\0';
    return visit(r, user);
  });
}

bool GetMemoryStatus(MemoryStatus& out) {
  uint64_t memTotal = 0, memAvailable = 0, memFree = 0, swapTotal = 0, swapFree = 0;
  bool haveAvailable = false;
  const bool readInfo = ForEachLine("/proc/meminfo", [&](const char* line, size_t) {
    // The kernel gives these figures in units of 1024 bytes: 2048 becomes 2097152.
    if (StartsWith(line, "MemTotal:")) memTotal = ParseDecimal(line + 9) * 1024;
    if (StartsWith(line, "MemFree:")) memFree = ParseDecimal(line + 8) * 1024;
    if (StartsWith(line, "MemAvailable:")) {
      memAvailable = ParseDecimal(line + 13) * 1024;
      haveAvailable = true;
    }
    if (StartsWith(line, "SwapTotal:")) swapTotal = ParseDecimal(line + 10) * 1024;
    if (StartsWith(line, "SwapFree:")) swapFree = ParseDecimal(line + 9) * 1024;
    return true;
  });
  // Kernels that don't report MemAvailable leave free memory as the nearest figure.
  if (!haveAvailable) memAvailable = memFree;
  uint64_t vmSize = 0;
  ForEachLine("/proc/self/status", [&](const char* line, size_t) {
    if (StartsWith(line, "VmSize:")) {
      vmSize = ParseDecimal(line + 7) * 1024;
      return false;
    }
    return true;
  });
  out.totalPhys = memTotal;
  out.availPhys = memAvailable;
  // A percentage: 16000 in total with 4000 available gives 75. The test for zero keeps a failed
  // read from dividing by zero.
  out.load = memTotal ? (memTotal - memAvailable) * 100 / memTotal : 0;
  out.totalPage = memTotal + swapTotal;
  out.availPage = memAvailable + swapFree;
  struct rlimit limit = {};
  uint64_t space = sizeof(void*) == 8 ? 0x7FFFFFFFF000ull : 0xC0000000ull;
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) space = limit.rlim_cur;
  out.totalVirtual = space;
  out.availVirtual = space > vmSize ? space - vmSize : 0;
  // False means /proc/meminfo could not be opened; `out` has been filled even then, with zeros for
  // the physical memory.
  return readInfo;
}

uint64_t MainStackReserve() {
  struct rlimit limit = {};
  if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return 8ull * 1024 * 1024;
  }
  return limit.rlim_cur;
}

bool GetFileStamp(const char* hostPath, FileStamp& out) {
  struct stat st = {};
  if (stat(hostPath, &st) != 0) return false;
  out.size = static_cast<uint64_t>(st.st_size);
  out.modifiedUnixSeconds = static_cast<int64_t>(st.st_mtime);
  return true;
}

}  // namespace platform
