/*
 * Exercises the helpers a crash report needs: reading memory that may be unmapped, telling local
 * time, appending to a file, starting a program, listing mappings, naming exports, walking the
 * stack and preparing an alternate signal stack. FindRegion and Found serve both the mapping test
 * and the export test, which first finds the mapping that holds a function and then the image's
 * base. The time test changes TZ for the whole process, so it calls tzset and PrepareLocalTime
 * after each change and restores the old value at its end.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/process/FaultHook.h"
#include "platform/process/ModuleExports.h"
#include "platform/process/ProcessInfo.h"
#include "platform/process/SignalSafe.h"
#include "platform/process/StackWalk.h"
#include "tests/support/TempGameFolder.h"

namespace ss = platform::signal_safe;

namespace {

TEST(SignalSafe, ReadsMemoryWithoutFaulting) {
  const char text[] = "readable bytes";
  char copy[sizeof text] = {};
  EXPECT_TRUE(ss::ReadMemory(reinterpret_cast<uintptr_t>(text), copy, sizeof text));
  EXPECT_STREQ(copy, text);
  // The lowest page is normally left unmapped, so this read has to report false where a plain load
  // would raise a signal.
  EXPECT_FALSE(ss::ReadMemory(0x10, copy, 4));
  // The start is 2 below the highest address, so 8 bytes would end at address 5; a check that only
  // compares the end with a limit would accept that.
  EXPECT_FALSE(ss::ReadMemory(~uintptr_t(0) - 2, copy, 8));  // wraps the address space
  // A length of 0 touches no byte, so it succeeds even at an address that cannot be read.
  EXPECT_TRUE(ss::ReadMemory(0x10, copy, 0));
}

TEST(SignalSafe, ConvertsTimesToCalendarDates) {
  const char* old = std::getenv("TZ");
  // The text is copied because setenv may invalidate what getenv returned; from here on the old
  // pointer only tells whether TZ was set at all.
  const std::string saved = old ? old : "";
  setenv("TZ", "UTC", 1);
  tzset();
  ss::PrepareLocalTime();
  struct Case {
    int64_t seconds;
    ss::LocalTime expect;
  } cases[] = {
      {0, {1970, 1, 1, 0, 0, 0}},
      {951782400, {2000, 2, 29, 0, 0, 0}},      // leap day of a century leap year
      {4107542399, {2100, 2, 28, 23, 59, 59}},  // 2100 is no leap year
      {1709251199, {2024, 2, 29, 23, 59, 59}},
      {-1, {1969, 12, 31, 23, 59, 59}},
  };
  for (const Case& c : cases) {
    const ss::LocalTime t = ss::ToLocal(c.seconds);
    EXPECT_EQ(t.year, c.expect.year) << c.seconds;
    EXPECT_EQ(t.month, c.expect.month) << c.seconds;
    EXPECT_EQ(t.day, c.expect.day) << c.seconds;
    EXPECT_EQ(t.hour, c.expect.hour) << c.seconds;
    EXPECT_EQ(t.minute, c.expect.minute) << c.seconds;
    EXPECT_EQ(t.second, c.expect.second) << c.seconds;
  }
  // A zone east of Greenwich moves the date forward.
  setenv("TZ", "XST-3", 1);
  // In the POSIX form of TZ the sign is reversed: XST-3 is three hours ahead of UTC.
  tzset();
  ss::PrepareLocalTime();
  // 82800 seconds plus the zone's 10800 make 93600, which is one day and 7200 seconds, hence day 2
  // at 02:00.
  const ss::LocalTime east = ss::ToLocal(86400 - 3600);  // 1970-01-01 23:00 UTC
  EXPECT_EQ(east.day, 2);
  EXPECT_EQ(east.hour, 2);
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    // An unset TZ and an empty one can mean different zones, so a variable that was absent is
    // removed, not set to an empty text.
    unsetenv("TZ");
  }
  tzset();
  ss::PrepareLocalTime();
}

TEST(SignalSafe, AppendsToAFileAndTakesItAlone) {
  testing_support::TempGameFolder folder;
  const std::string path = folder.HostPath("out.txt");
  // The second pass opens a file that already has content, so both pieces survive only if opening
  // keeps the old bytes and writing goes to the end.
  for (const char* piece : {"one\r\n", "two\r\n"}) {
    const int file = ss::OpenForAppend(path.c_str());
    ASSERT_GE(file, 0);
    EXPECT_TRUE(ss::LockExclusive(file, 0));
    EXPECT_TRUE(ss::WriteAll(file, piece, std::strlen(piece)));
    ss::Close(file);
  }
  EXPECT_EQ(folder.ReadHostFile("out.txt"), "one\r\ntwo\r\n");
  // The file must be readable and writable by its owner alone; the mask leaves out the set-id and
  // sticky bits.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Missing parent folders are not created: the open fails with a negative value.
  EXPECT_LT(ss::OpenForAppend(folder.HostPath("missing/dir/file").c_str()), 0);
}

TEST(SignalSafe, StartsAProgramWithTheWordsOfItsArguments) {
  testing_support::TempGameFolder folder;
  const std::string a = folder.HostPath("a"), b = folder.HostPath("b");
  // The blanks before, between and after the paths only separate words. Unsplit, the text would be
  // a single odd file name and neither file would appear.
  ASSERT_TRUE(ss::StartDetached("/usr/bin/touch", ("  " + a + "   " + b + " ").c_str()));
  // A detached program gives nothing to wait on, so the files are polled for at most 500 times 10
  // ms, about 5 seconds.
  for (int i = 0; i < 500 && !(std::filesystem::exists(a) && std::filesystem::exists(b)); ++i) {
    ss::SleepRealMs(10);
  }
  EXPECT_TRUE(std::filesystem::exists(a));
  EXPECT_TRUE(std::filesystem::exists(b));
}

// Search state handed to FindRegion through its user pointer. The region is meaningful only once
// hit is true.
struct Found {
  explicit Found(uint64_t at) : address(at) {}
  uint64_t address;
  bool hit = false;
  bool stack = false;
  bool heap = false;
  platform::MemoryRegion region;
};

// Returns true even after a hit so that the walk reaches the later mappings, as [stack] usually
// comes after the code. The end of a region is exclusive, so an address on a border belongs to the
// upper one.
bool FindRegion(const platform::MemoryRegion& r, void* user) {
  auto& f = *static_cast<Found*>(user);
  if (std::strcmp(r.path, "[stack]") == 0) f.stack = true;
  if (std::strcmp(r.path, "[heap]") == 0) f.heap = true;
  if (r.start <= f.address && f.address < r.end) {
    f.hit = true;
    f.region = r;
  }
  return true;
}

TEST(ProcessInfo, ListsTheMappingsOfTheProcess) {
  // The callback's own address serves as a known code address inside the test program.
  Found code{reinterpret_cast<uint64_t>(&FindRegion)};
  ASSERT_TRUE(platform::ForEachMemoryRegion(&FindRegion, &code));
  ASSERT_TRUE(code.hit);
  EXPECT_TRUE(code.region.execute);
  EXPECT_FALSE(code.region.write);
  // Depends on the file name of the test program: it must contain platform_tests.
  EXPECT_NE(std::string(code.region.path).find("platform_tests"), std::string::npos);
  EXPECT_TRUE(code.stack);

  int local = 0;
  // A local variable lies on the running thread's stack, which must be listed as readable and
  // writable.
  Found data{reinterpret_cast<uint64_t>(&local)};
  platform::ForEachMemoryRegion(&FindRegion, &data);
  ASSERT_TRUE(data.hit);
  EXPECT_TRUE(data.region.read && data.region.write);

  platform::MemoryStatus status;
  ASSERT_TRUE(platform::GetMemoryStatus(status));
  EXPECT_GT(status.totalPhys, 0u);
  EXPECT_LE(status.availPhys, status.totalPhys);
  EXPECT_LE(status.load, 100u);
  EXPECT_GE(status.totalPage, status.totalPhys);
  EXPECT_GT(status.totalVirtual, status.availVirtual);
  EXPECT_GT(platform::MainStackReserve(), 0u);
}

TEST(ModuleExports, FindsTheNeighbouringExportedFunctions) {
  // The C library's image: the nearest mapping at offset 0 below fopen of the
  // file that holds it. The file may be mapped whole elsewhere too (the stack
  // walk reads the symbols of every image from its file).
  const auto fopenAt = reinterpret_cast<uint64_t>(&std::fopen);
  Found libc{fopenAt};
  platform::ForEachMemoryRegion(&FindRegion, &libc);
  ASSERT_TRUE(libc.hit);
  struct Base {
    const char* path;
    uint64_t address;
    // ~0ull means no base found yet. The callback tests for it separately, since no start address
    // could be greater.
    uint64_t base;
  } base{libc.region.path, fopenAt, ~0ull};
  platform::ForEachMemoryRegion(
      [](const platform::MemoryRegion& r, void* user) {
        auto& b = *static_cast<Base*>(user);
        if (std::strcmp(r.path, b.path) == 0 && r.offset == 0 && r.start <= b.address &&
            (b.base == ~0ull || r.start > b.base))
          b.base = r.start;
        return true;
      },
      &base);
  ASSERT_NE(base.base, ~0ull);
  platform::ExportedNeighbours n;
  // One byte past its start, fopen itself is the nearest function below and the next export the
  // nearest above.
  ASSERT_TRUE(platform::FindExportedNeighbours(base.base, fopenAt + 1, n));
  ASSERT_TRUE(n.foundBelow);
  EXPECT_EQ(n.belowStart, fopenAt);
  // Only part of the name is compared, because several exports, such as fopen and fopen64, can
  // share one address.
  EXPECT_NE(std::string(n.belowName).find("fopen"), std::string::npos);
  ASSERT_TRUE(n.foundAbove);
  EXPECT_GT(n.aboveStart, fopenAt);
  // The name has to be terminated within its array, even if it had to be cut.
  EXPECT_LT(std::strlen(n.aboveName), sizeof n.aboveName);

  platform::ExportedNeighbours exact;
  platform::FindExportedNeighbours(base.base, fopenAt, exact);
  EXPECT_EQ(exact.aboveStart, fopenAt);  // a function starting at the address counts above

  platform::ExportedNeighbours none;
  int local = 0;
  // Neither a stack address nor an unmapped one is the base of an image; both must give false
  // without a fault.
  EXPECT_FALSE(platform::FindExportedNeighbours(reinterpret_cast<uint64_t>(&local), 0, none));
  EXPECT_FALSE(platform::FindExportedNeighbours(0x10, 0x20, none));
}

// Must stay out of line so that it has a frame of its own for the test to find by name. The walk
// runs before returning, while the captured frame is still live.
[[gnu::noinline]] int WalkHere(platform::StackFrame* frames, int max) {
  const platform::FaultInfo here = platform::CaptureCurrentFault(0, nullptr);
  return platform::WalkStack(here.context, false, frames, max);
}

TEST(StackWalk, WalksAndNamesTheCallersFrames) {
  ASSERT_TRUE(platform::StackWalkAvailable());
  platform::PrepareStackWalk();
  static platform::StackFrame frames[32];
  const int count = WalkHere(frames, 32);
  // At least this function's helper, the test body and one caller in the test framework are
  // expected.
  ASSERT_GE(count, 3);
  bool sawTest = false;
  for (int i = 0; i < count; ++i) {
    EXPECT_NE(frames[i].pc, 0u);
    if (i + 1 < count) {
      // The frames form a chain: each return address is the next frame's pc, and as the stack
      // grows down, callers lie at equal or higher addresses. The last frame has no successor to
      // compare.
      EXPECT_EQ(frames[i].returnAddress, frames[i + 1].pc);
      EXPECT_LE(frames[i].stack, frames[i + 1].stack);
    }
    if (frames[i].hasSymbol && std::strstr(frames[i].symbol, "WalkHere")) sawTest = true;
  }
  EXPECT_TRUE(sawTest);
  EXPECT_EQ(platform::WalkStack(nullptr, false, frames, 32), 0);
  EXPECT_EQ(WalkHere(frames, 1), 1);
}


// A thread that had an alternate stack (a sanitizer's runtime gives every
// thread one, and frees it once the thread ends) has it again at its end,
// as a last destructor of the thread reads it. The destructor then puts
// back the stack the thread began with, the runtime's to free.
std::atomic<void*> g_stackAtTheEnd{nullptr};
// Needs no atomic: the thread writes it and the key's destructor reads it on that same thread.
stack_t g_stackAtTheStart = {};

TEST(FaultStack, AThreadGetsBackTheAlternateStackItHadBefore) {
  static pthread_key_t key;
  // The destructor runs at the exit of a thread whose value for the key is not null, so only the
  // thread below triggers it.
  ASSERT_EQ(pthread_key_create(&key,
                               [](void*) {
                                 stack_t now = {};
                                 sigaltstack(nullptr, &now);
                                 g_stackAtTheEnd = (now.ss_flags & SS_DISABLE) ? nullptr : now.ss_sp;
                                 stack_t start = g_stackAtTheStart;
                                 // The flags read back may include SS_ONSTACK, which sigaltstack
                                 // does not accept as input; only the disabled state is carried
                                 // over.
                                 start.ss_flags &= SS_DISABLE;
                                 sigaltstack(&start, nullptr);
                               }),
            0);
  constexpr size_t kOwnSize = 64 * 1024;
  void* own = mmap(nullptr, kOwnSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(own, MAP_FAILED);
  void* ours = nullptr;
  std::thread thread([&] {
    // Saved before the test's own stack replaces it, or the destructor would have nothing right to
    // put back.
    sigaltstack(nullptr, &g_stackAtTheStart);
    stack_t before = {};
    before.ss_sp = own;
    before.ss_size = kOwnSize;
    // An early return leaves ours null, which fails the check after the join.
    if (sigaltstack(&before, nullptr) != 0) return;
    pthread_setspecific(key, &key);
    platform::PrepareFaultStack();
    stack_t now = {};
    sigaltstack(nullptr, &now);
    ours = now.ss_sp;
  });
  thread.join();
  // Deleting a key runs no destructors, and the thread may still use the mapped stack until it
  // ends, so both clean-ups come after the join.
  pthread_key_delete(key);
  munmap(own, kOwnSize);
  EXPECT_NE(ours, nullptr);
  // While the thread ran, PrepareFaultStack had put a different stack in place; by the time the
  // destructor looked, the earlier one was back.
  EXPECT_NE(ours, own);
  EXPECT_EQ(g_stackAtTheEnd.load(), own);
}

}  // namespace
