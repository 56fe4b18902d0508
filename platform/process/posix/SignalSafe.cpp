/*
 * Gives low-level file, memory, time and process services through direct system calls and fixed
 * storage, with no heap use of its own. PrepareLocalTime does the time zone lookup ahead of time,
 * and ToLocal and NowLocal then need plain arithmetic on the stored offset. ReadMemory probes an
 * address through the kernel, so a bad pointer gives false instead of a fault; it turns to a pipe
 * shared by the whole process when the direct call is refused.
 */
#include "platform/process/SignalSafe.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

extern char** environ;

namespace platform::signal_safe {

namespace {

std::atomic<int64_t> g_zoneOffsetSeconds{0};
std::atomic<int> g_pipe[2] = {-1, -1};

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(int64_t days, int& year, int& month, int& day) {
  // Shifts day 0 to 1 March of year 0. Years then start in March and the leap day falls at a
  // year's end. Day 0 becomes 719468: era 4, day 135080 of the era, year 369 of it, day 306 of
  // that year, hence 1 January 1970.
  days += 719468;
  // Rounds down for negative days too: -1 gives era -1, where plain division would give 0 and a
  // negative day of the era.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// Reads through a pipe: the kernel refuses unreadable source bytes with
// EFAULT instead of faulting. Used where process_vm_readv is not allowed.
bool ReadThroughPipe(uintptr_t address, void* out, size_t size) {
  int fds[2] = {g_pipe[0].load(), g_pipe[1].load()};
  if (fds[0] < 0) {
    int made[2];
    if (pipe2(made, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    int expected = -1;
    // One caller installs its pipe; a caller that loses the race closes the pair it made, so no
    // descriptors leak.
    if (g_pipe[0].compare_exchange_strong(expected, made[0])) {
      g_pipe[1] = made[1];
      fds[0] = made[0];
      fds[1] = made[1];
    } else {
      close(made[0]);
      close(made[1]);
      return false;
    }
  }
  auto* dst = static_cast<char*>(out);
  while (size > 0) {
    // Small pieces fit the pipe's buffer and are drained before the next write: 1300 bytes go as
    // 512, 512 and 276.
    const size_t chunk = size < 512 ? size : 512;
    const ssize_t written = write(fds[1], reinterpret_cast<const void*>(address), chunk);
    if (written <= 0) return false;
    ssize_t got = 0;
    while (got < written) {
      const ssize_t n = read(fds[0], dst + got, static_cast<size_t>(written - got));
      if (n <= 0) return false;
      got += n;
    }
    dst += written;
    address += static_cast<uintptr_t>(written);
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

int OpenForAppend(const char* hostPath) {
  int fd;
  do {
    fd = open(hostPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool LockExclusive(int handle, uint32_t waitMs) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  // Start and length stay zero, which means the whole file, however far it grows. Such locks
  // belong to the process, so they don't keep its own threads apart.
  lock.l_whence = SEEK_SET;
  for (uint32_t waited = 0;; waited += 10) {
    if (fcntl(handle, F_SETLK, &lock) == 0) return true;
    if (errno != EACCES && errno != EAGAIN && errno != EINTR) return false;
    // Checked after a try, so a wait of 0 still tries once. A wait of 25 tries at 0, 10, 20 and 30
    // ms.
    if (waited >= waitMs) return false;
    SleepRealMs(10);
  }
}

bool WriteAll(int handle, const void* data, size_t size) {
  auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(handle, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take part of the data; the loop goes on with the rest.
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void Close(int handle) {
  if (handle >= 0) close(handle);
}

bool ReadMemory(uintptr_t address, void* out, size_t size) {
  if (size == 0) return true;
  // Refuses a range that wraps past the top of the address space.
  if (address + size < address) return false;
  static std::atomic<bool> vmReadRefused{false};
  if (!vmReadRefused.load(std::memory_order_relaxed)) {
    struct iovec local = {out, size};
    struct iovec remote = {reinterpret_cast<void*>(address), size};
    const ssize_t n = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    if (n == static_cast<ssize_t>(size)) return true;
    // A short count or EFAULT is an answer about the address, so the pipe is not tried. Other
    // errors say the call itself can't be used, and later reads skip it.
    if (n >= 0 || errno == EFAULT || errno == ESRCH) return false;
    vmReadRefused = true;  // ENOSYS, EPERM under a sandbox: use the pipe
  }
  return ReadThroughPipe(address, out, size);
}

uint64_t ThreadId() {
  return static_cast<uint64_t>(syscall(SYS_gettid));
}

void SleepRealMs(uint32_t ms) {
  struct timespec left = {static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // An interrupted sleep leaves the remaining time in `left`, so signals don't restart the full
  // wait.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void ExitProcess(int code) {
  // Ends at once, without exit handlers, static destructors or flushing of stdio buffers.
  _exit(code);
}

void PrepareLocalTime() {
  const time_t now = time(nullptr);
  struct tm local = {};
  // Until this has run the offset is 0 and times come out as UTC. A later change of the zone's
  // offset shows after another call.
  if (localtime_r(&now, &local)) g_zoneOffsetSeconds = local.tm_gmtoff;
}

LocalTime ToLocal(int64_t unixSeconds) {
  const int64_t t = unixSeconds + g_zoneOffsetSeconds.load();
  int64_t days = t / 86400;
  int64_t rest = t % 86400;
  // Division rounds toward zero, so times before 1970 need a borrow: -1 becomes day -1 and second
  // 86399, which is 23:59:59 on 31 December 1969.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  LocalTime out;
  CivilFromDays(days, out.year, out.month, out.day);
  out.hour = static_cast<int>(rest / 3600);
  out.minute = static_cast<int>(rest / 60 % 60);
  out.second = static_cast<int>(rest % 60);
  return out;
}

LocalTime NowLocal() {
  struct timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  return ToLocal(now.tv_sec);
}

bool StartDetached(const char* path, const char* arguments) {
  // The words live in a static buffer: no allocation on this path.
  static char words[260];
  static char* argv[34];
  size_t n = 0;
  if (arguments) {
    while (arguments[n] && n + 1 < sizeof words) {
      words[n] = arguments[n];
      ++n;
    }
  }
  words[n] = '\0';
  int argc = 0;
  argv[argc++] = const_cast<char*>(path);
  // Splits at spaces in place, with no quoting: "-a  b" gives "-a" and "b". The limit leaves the
  // last slot of argv for the null.
  for (size_t i = 0; i < n && argc < 33;) {
    while (i < n && words[i] == ' ') words[i++] = '\0';
    if (i >= n) break;
    argv[argc++] = &words[i];
    while (i < n && words[i] != ' ') ++i;
  }
  argv[argc] = nullptr;
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // A second fork detaches the program from the dying process.
    if (fork() == 0) {
      execve(path, argv, environ);
    }
    _exit(0);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // True says that the first fork worked; a failed execve is not reported.
  return true;
}

}  // namespace platform::signal_safe
