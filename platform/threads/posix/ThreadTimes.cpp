#include "platform/threads/ThreadTimes.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/threads/Thread.h"
#include "platform/threads/posix/SystemThreads.h"

namespace platform {

namespace posix {

namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<uint32_t, pid_t> threads;
};
// Never destroyed: threads still end while the program's statics go.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

void RegisterThread(uint32_t threadId) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.threads[threadId] = static_cast<pid_t>(syscall(SYS_gettid));
}

void UnregisterThread(uint32_t threadId) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.threads.erase(threadId);
}

std::optional<pid_t> SystemThreadOf(uint32_t threadId) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto it = r.threads.find(threadId);
  if (it == r.threads.end()) return std::nullopt;
  return it->second;
}

}  // namespace posix

namespace {

constexpr uint64_t kUnitsPerSecond = 10'000'000;  // 100 ns

uint64_t Units(const timeval& t) {
  return static_cast<uint64_t>(t.tv_sec) * kUnitsPerSecond + static_cast<uint64_t>(t.tv_usec) * 10;
}

// The calling thread's own account, to the microsecond, without a file.
ThreadTimes OwnTimes() {
  rusage usage{};
  if (getrusage(RUSAGE_THREAD, &usage) != 0) return {};
  return {Units(usage.ru_stime), Units(usage.ru_utime)};
}

// Another thread's: fields 14 (utime) and 15 (stime) of its stat file, in
// clock ticks. The name in brackets may hold blanks and brackets, so the
// fields are counted from the last ')'.
ThreadTimes TimesFromStatFile(pid_t tid) {
  const std::string path = "/proc/self/task/" + std::to_string(tid) + "/stat";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char buffer[1024];
  const ssize_t n = read(fd, buffer, sizeof buffer - 1);
  close(fd);
  if (n <= 0) return {};
  buffer[n] = '\0';
  const char* p = std::strrchr(buffer, ')');
  if (!p) return {};
  ++p;
  unsigned long long utime = 0, stime = 0;
  // After the name: state, then fields 4 to 13, then utime and stime.
  if (std::sscanf(p, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
    return {};
  const long ticks = sysconf(_SC_CLK_TCK);
  if (ticks <= 0) return {};
  const uint64_t perTick = kUnitsPerSecond / static_cast<uint64_t>(ticks);
  return {stime * perTick, utime * perTick};
}

}  // namespace

ThreadTimes GetThreadTimes(uint32_t threadId) {
  if (threadId == CurrentThreadId()) return OwnTimes();
  const std::optional<pid_t> tid = posix::SystemThreadOf(threadId);
  if (!tid) return {};
  return TimesFromStatFile(*tid);
}

}  // namespace platform
