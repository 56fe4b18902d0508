// A program that installs the crash handler the way the client's start-up
// does and then fails in the way its first argument names. The second
// argument is the game folder to run in.
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/CrashHandler.h"
#include "core/SensitiveMemory.h"
#include "platform/threads/Thread.h"

// The allocation trap: with a mode of "no-alloc-..." every allocation after
// the fault is armed ends the child with kAllocatedExitCode, so a fault path
// that allocates cannot pass. The sanitizers bring allocators of their own,
// so their builds go without it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MRV_ALLOCATION_TRAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define MRV_ALLOCATION_TRAP 0
#endif
#endif
#ifndef MRV_ALLOCATION_TRAP
#define MRV_ALLOCATION_TRAP 1
#endif

namespace {

[[maybe_unused]] constexpr int kAllocatedExitCode = 3;
constexpr int kNoTrapExitCode = 4;
bool g_armTrap = false;
std::atomic<bool> g_trapped{false};

}  // namespace

#if MRV_ALLOCATION_TRAP
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);

static void RefuseAllocation() {
  if (!g_trapped.load(std::memory_order_relaxed)) return;
  static const char text[] = "crash_child: allocation in the fault path\n";
  (void)!write(2, text, sizeof text - 1);
  _exit(kAllocatedExitCode);
}

void* malloc(size_t size) {
  RefuseAllocation();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  RefuseAllocation();
  return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
  RefuseAllocation();
  return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
  RefuseAllocation();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  RefuseAllocation();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  RefuseAllocation();
  void* p = __libc_memalign(alignment, size);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
}
#endif

namespace {

// Atomic: the two-thread mode writes it from both threads at once.
std::atomic<uintptr_t> g_address{0x10};
volatile int g_divisor = 0;
volatile int g_sink = 0;
char* volatile g_escape = nullptr;

// The faulting access is the fault handler's to see: the thread sanitizer
// would check it first, and call two threads faulting at once a race.
[[gnu::noinline]] __attribute__((no_sanitize("thread"))) void WriteTo(uintptr_t address) {
  g_address = address;
  if (g_armTrap) g_trapped = true;  // from here on nothing may allocate
  *reinterpret_cast<volatile int*>(g_address.load()) = 1;
}

[[gnu::noinline]] __attribute__((no_sanitize("thread"))) int ReadFrom(uintptr_t address) {
  g_address = address;
  return *reinterpret_cast<volatile int*>(g_address.load());
}

[[gnu::noinline]] int Recurse(int depth) {
  volatile char room[512];
  room[0] = static_cast<char>(depth);
  if (depth == g_divisor - 1)
    return room[0];  // never: keeps the compiler from seeing an endless loop
  return Recurse(depth + 1) + room[0];
}

void FaultingCallback(int) {
  WriteTo(0x10);
}

// A stack frame holding a secret next to an ordinary marker; the fault comes
// from a function it calls, so the frame is in the dumped stack. Kept out of
// the address sanitizer, whose use-after-return check would move the locals to
// a frame of its own outside the thread's stack.
[[gnu::noinline]] __attribute__((no_sanitize("address"))) void FaultWithSecretOnStack() {
  alignas(16) char visible[16];
  alignas(16) char secret[16];
  std::memcpy(visible, "VISIBLE1VISIBLE2", 16);
  std::memcpy(secret, "HUNTER22HUNTER33", 16);
  SensitiveMemory::Guard guard(secret, sizeof secret);
  g_escape = visible;
  g_escape = secret;
  WriteTo(0x10);
  g_sink = g_escape[0];
}

}  // namespace

extern "C" [[gnu::noinline]] void
very_long_function_name_segment0000_segment0001_segment0002_segment0003_segment0004_segment0005_segment0006_segment0007_segment0008_segment0009_segment0010_segment0011_segment0012_segment0013_segment0014_segment0015_segment0016_segment0017_segment0018_segment0019_segment0020_segment0021_segment0022_segment0023_segment0024_segment0025_segment0026_segment0027_segment0028_segment0029_segment0030_segment0031_segment0032_segment0033_segment0034_segment0035_segment0036_segment0037_segment0038_segment0039_segment0040_segment0041_segment0042_segment0043_segment0044_segment0045_segment0046_segment0047_segment0048_segment0049_segment0050_segment0051_segment0052_segment0053_segment0054_segment0055_segment0056_segment0057_segment0058_segment0059_segment0060_segment0061_segment0062_segment0063_segment0064_segment0065_segment0066_segment0067_segment0068_segment0069_segment0070_segment0071_segment0072_segment0073_segment0074_segment0075_segment0076_segment0077_segment0078_segment0079_segment0080_segment0081_segment0082_segment0083_segment0084_segment0085_segment0086_segment0087_segment0088_segment0089_segment0090_segment0091_segment0092_segment0093_segment0094_segment0095_segment0096_segment0097_segment0098_segment0099_segment0100_segment0101_segment0102_segment0103_segment0104_segment0105_segment0106_segment0107_segment0108_segment0109_end() {
  WriteTo(0x10);
  g_sink = 1;  // no tail call: this frame stays on the stack
}

int main(int argc, char** argv) {
  if (argc < 3 || chdir(argv[2]) != 0) return 2;
  std::string mode = argv[1];
  if (mode.rfind("no-alloc-", 0) == 0) {
    if (!MRV_ALLOCATION_TRAP) return kNoTrapExitCode;
    g_armTrap = true;
    mode = mode.substr(9);
  }
  CrashHandler& handler = CrashHandler::GetInstance();
  char label[64];
  std::snprintf(label, sizeof label, "Morvane Client %s", "Version 1.05");
  handler.SetReportLabel(label);
  handler.SetReportFileName("Client.GP");
  handler.InstallFilter(mode == "fault-in-callback" ? FaultingCallback : nullptr, 1);
  if (mode == "post-crash-program" && argc > 4) handler.SetPostCrashProgram(argv[3], argv[4]);

  if (mode == "write" || mode == "fault-in-callback" || mode == "post-crash-program") {
    WriteTo(0x10);
  } else if (mode == "read") {
    g_sink = ReadFrom(0x20);
  } else if (mode == "divide") {
    g_sink = 7 / g_divisor;
  } else if (mode == "illegal") {
    __builtin_trap();
  } else if (mode == "throw") {
    throw std::runtime_error("the disk is on fire");
  } else if (mode == "throw-int") {
    throw 42;
  } else if (mode == "abort") {
    std::abort();
  } else if (mode == "long-name") {
    very_long_function_name_segment0000_segment0001_segment0002_segment0003_segment0004_segment0005_segment0006_segment0007_segment0008_segment0009_segment0010_segment0011_segment0012_segment0013_segment0014_segment0015_segment0016_segment0017_segment0018_segment0019_segment0020_segment0021_segment0022_segment0023_segment0024_segment0025_segment0026_segment0027_segment0028_segment0029_segment0030_segment0031_segment0032_segment0033_segment0034_segment0035_segment0036_segment0037_segment0038_segment0039_segment0040_segment0041_segment0042_segment0043_segment0044_segment0045_segment0046_segment0047_segment0048_segment0049_segment0050_segment0051_segment0052_segment0053_segment0054_segment0055_segment0056_segment0057_segment0058_segment0059_segment0060_segment0061_segment0062_segment0063_segment0064_segment0065_segment0066_segment0067_segment0068_segment0069_segment0070_segment0071_segment0072_segment0073_segment0074_segment0075_segment0076_segment0077_segment0078_segment0079_segment0080_segment0081_segment0082_segment0083_segment0084_segment0085_segment0086_segment0087_segment0088_segment0089_segment0090_segment0091_segment0092_segment0093_segment0094_segment0095_segment0096_segment0097_segment0098_segment0099_segment0100_segment0101_segment0102_segment0103_segment0104_segment0105_segment0106_segment0107_segment0108_segment0109_end();
  } else if (mode == "thread") {
    platform::Thread worker;
    worker.Start([] { WriteTo(0x10); });
    worker.Join();
  } else if (mode == "thread-throw") {
    platform::Thread worker;
    worker.Start([] { throw std::logic_error("the worker gave up"); });
    worker.Join();
  } else if (mode == "two-threads") {
    // Both fault at once: one report, written whole, then the end.
    static std::atomic<int> ready{0};
    platform::Thread first, second;
    auto body = [] {
      ++ready;
      while (ready.load() < 2) {
      }
      WriteTo(0x10);
    };
    first.Start(body);
    second.Start(body);
    first.Join();
    second.Join();
  } else if (mode == "stack-overflow") {
    g_sink = Recurse(0);
  } else if (mode == "secret") {
    FaultWithSecretOnStack();
  }
  return 0;
}
