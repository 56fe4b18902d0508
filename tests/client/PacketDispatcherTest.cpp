/*
 * Feeds hand-built packets to the dispatcher and checks the counts and CPU times it keeps by
 * packet type, the trace lines it writes and the answers it sends. Some tests call HandlePacket or
 * DispatchPacket directly; one installs a dispatcher of its own and delivers bytes through the
 * receive callback, which has to survive a case that throws. The statistics, the test case table
 * and the stored value are globals, so the fixture resets them before each of its tests. g_spinMs
 * is not reset: a test sets it before it dispatches a spinning case. The case table's range and
 * the CPU time arithmetic are checked without the fixture.
 */
#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <numeric>
#include <stdexcept>

#include "client/cases/PacketDispatcher.h"
#include "client/cases/PacketTypeStats.h"
#include "client/loop/ThreadCpuTime.h"
#include "core/TraceLog.h"
#include "net/MVNPacketException.h"
#include "platform/threads/Thread.h"
#include "tests/client/LoginFixture.h"
#include "tests/client/RecordingSeams.h"

namespace {

using testing_support::LoginFixture;
using Bytes = std::vector<uint8_t>;

// Below 256, so a payload can spell the type as the bytes 0x00, kTestType; being a constant that
// fits, it needs no cast inside the braces.
constexpr uint16_t kTestType = 77;

// The payload starts with the type, high byte first: {0x00, 0x0A} is a packet of type 10.
MVNPacket PacketOf(const Bytes& payload) {
  MVNPacket packet;
  for (uint8_t b : payload) packet.AddByte(b);
  return packet;
}

// Spins until the calling thread has used `ms` of CPU by the system's clock.
void SpinCpu(int ms) {
  timespec start{}, now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
  // Volatile, so that the compiler has to keep the loop's work.
  volatile uint64_t sink = 0;
  do {
    sink = sink + 1;
    // The nanosecond difference may be negative when a second rolls over: from 1.9 s to 2.1 s it
    // gives 1000 - 800 = 200 ms.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  } while ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 < ms);
}

// The test cases: one stores a long, then reads another (a packet too short
// throws after the store); one spins for its CPU time; one ends the game.
std::atomic<uint32_t> g_stored{0};
std::atomic<int> g_spinMs{0};

// Needs at least 4 bytes after the type for the store to happen, and 8 to return normally.
CaseEnd StoreThenRead(MVNPacket& packet) {
  uint32_t value = 0;
  packet.GetLong(value);
  g_stored = value;
  packet.GetLong(value);
  return CaseEnd::Timed;
}
CaseEnd Spin(MVNPacket&) {
  SpinCpu(g_spinMs);
  return CaseEnd::Timed;
}
CaseEnd SpinThenEndTheGame(MVNPacket&) {
  SpinCpu(g_spinMs);
  // Untimed keeps this run out of the total and the largest time, though the packet is still
  // counted.
  return CaseEnd::Untimed;
}

// Global because SetPacketDispatcher is given a plain function, which can carry no table of its
// own.
PacketCaseTable g_testCases = GamePacketCases();
void DispatchTestCases(MVNPacket& packet) {
  DispatchPacket(packet, g_testCases);
}

// In game delivery with the window active; the statistics start at 0.
class Dispatcher : public LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    PacketTypeStats.ZeroAllForTest();
    TheServerConnection.SetDeliveryMode(ServerConnection::kDeliverToGame);
    TheThreadControl.SetStarted(true);
    // A fresh copy drops the cases an earlier test put in with Set.
    g_testCases = GamePacketCases();
    g_stored = 0;
  }
  void TearDown() override {
    PacketTypeStats.ZeroAllForTest();
    LoginFixture::TearDown();
  }

  // Adds in 64 bits, so that large entries cannot wrap round to 0 and pass for empty tables.
  static uint64_t AllTables() {
    uint64_t sum = 0;
    for (int32_t s = 0; s < PacketStatistics::kSlots; ++s)
      sum += uint64_t{PacketTypeStats.PacketCount(s)} + PacketTypeStats.TotalTime(s) +
             PacketTypeStats.LargestTime(s);
    return sum;
  }
  static uint32_t AllCounts() {
    uint32_t sum = 0;
    for (int32_t s = 0; s < PacketStatistics::kSlots; ++s) sum += PacketTypeStats.PacketCount(s);
    return sum;
  }
  // Skips the 4 bytes that stand before the payload in each sent record; a shorter record would
  // make the range invalid.
  std::vector<Bytes> SentPayloads() {
    std::vector<Bytes> out;
    for (const Sent& s : SentPackets()) out.emplace_back(s.bytes.begin() + 4, s.bytes.end());
    return out;
  }
};

TEST_F(Dispatcher, EachTypeCountsInItsSlotOrNowhere) {
  testing_support::RecordingPacketBoxes boxes;
  testing_support::RecordingWalkingHooks walking;
  // The recorders are declared before these installers, so they are destroyed after them and stay
  // valid while installed.
  testing_support::ScopedPacketBoxes installBoxes(boxes);
  testing_support::ScopedWalkingHooks installWalking(walking);
  constexpr int32_t kNone = PacketStatistics::kNoSlot;
  struct Case {
    uint16_t type;
    int32_t slot;
  } cases[] = {
      // 1, 9 and 10001 to 10004 have cases of their own, which count them as well.
      {2, 2},        {3, 3},         {4, 4},          {5, 5},          {6, 6},
      {7, 7},        {8, 8},         {149, 149},      {10005, 105},    {150, kNone},
      {9999, kNone}, {10050, kNone}, {0x8000, kNone}, {0xFFFF, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    PacketTypeStats.ZeroAllForTest();
    // The type goes in high byte first: 10005 is 0x2715, so 0x27, 0x15. Eight more bytes follow
    // for a case that reads some.
    MVNPacket packet = PacketOf({uint8_t(c.type >> 8), uint8_t(c.type), 1, 2, 3, 4, 5, 6, 7, 8});
    HandlePacket(packet);
    // The cast makes 0x8000 and 0xFFFF negative (-32768 and -1), so SlotOf has to turn away
    // negative types as well as large ones.
    EXPECT_EQ(PacketStatistics::SlotOf(static_cast<int16_t>(c.type)), c.slot);
    if (c.slot != kNone) {
      EXPECT_EQ(PacketTypeStats.PacketCount(c.slot), 1u);
      EXPECT_EQ(AllCounts(), 1u);
    } else {
      EXPECT_EQ(AllTables(), 0u);  // nothing written, in the tables or beside them
    }
  }
  // Counted and otherwise ignored: nothing sent, no box or walk touched.
  EXPECT_TRUE(SentPackets().empty());
  EXPECT_TRUE(boxes.Calls().empty());
  EXPECT_TRUE(walking.Calls().empty());
}

TEST_F(Dispatcher, APayloadTooShortForItsTypeCountsNothingAndIsRaised) {
  TraceCapture trace;
  MVNPacket packet = PacketOf({0x00});
  try {
    HandlePacket(packet);
    ADD_FAILURE() << "no exception";
  } catch (const MVNPacketException&) {
  }
  EXPECT_NE(trace.Text().find("* PAK = 0, 0"), std::string::npos);
  EXPECT_EQ(AllTables(), 0u);
  EXPECT_TRUE(SentPackets().empty());
}

TEST_F(Dispatcher, KeepAlivesAreAnsweredAndCountedOnlyWhileTheWindowIsActive) {
  TraceCapture trace;
  TheThreadControl.SetStarted(false);
  MVNPacket inactive = PacketOf({0x00, 0x0A});
  HandlePacket(inactive);
  EXPECT_EQ(PacketTypeStats.PacketCount(10), 0u);
  TheThreadControl.SetStarted(true);
  MVNPacket active = PacketOf({0x00, 0x0A});
  HandlePacket(active);
  EXPECT_EQ(PacketTypeStats.PacketCount(10), 1u);
  // Both were answered with the same two bytes, although only the second was counted.
  EXPECT_EQ(SentPayloads(), (std::vector<Bytes>{{0x00, 0x0A}, {0x00, 0x0A}}));
  const std::string text = trace.Text();
  EXPECT_NE(text.find("* PAK = 10 {\r\n* OUT = 10\r\n* PAK = 10 }\r\n"), std::string::npos);
}

// The receive callback drops the packet its case fails on and goes on;
// what the case stored before the failing read stays, and the failed case's
// CPU time is not added.
TEST_F(Dispatcher, ACaseReadingPastItsPacketIsDroppedAndTheNextOneHandled) {
  g_testCases.Set(kTestType, &StoreThenRead);
  SetPacketDispatcher(&DispatchTestCases);
  TraceCapture trace;
  g_spinMs = 0;
  // The first long takes 0x11 to 0x44; the single byte 0x55 left over is too short for the second.
  Deliver(Bytes{0x00, kTestType, 0x11, 0x22, 0x33, 0x44, 0x55});
  EXPECT_NE(trace.Text().find("* PAK = 77 {\r\n"), std::string::npos);
  EXPECT_EQ(trace.Text().find("* PAK = 77 }"), std::string::npos);
  EXPECT_NE(trace.Text().find("* ERR = OnNetworkReceive packet 77 dropped: malformed"),
            std::string::npos);
  EXPECT_EQ(g_stored.load(), 0x11223344u);
  // The count is made before the case runs and the time added after it returns, so a case that
  // throws leaves a count of 1 and a time of 0.
  EXPECT_EQ(PacketTypeStats.PacketCount(kTestType), 1u);
  EXPECT_EQ(PacketTypeStats.TotalTime(kTestType), 0u);

  Deliver(Bytes{0x00, kTestType, 0, 0, 0, 1, 0, 0, 0, 2});
  EXPECT_EQ(g_stored.load(), 1u);
  EXPECT_EQ(PacketTypeStats.PacketCount(kTestType), 2u);
  EXPECT_NE(trace.Text().find("* PAK = 77 }\r\n"), std::string::npos);
}

TEST_F(Dispatcher, ACaseAddsTheThreadsCpuTimeUnlessItEndsTheGame) {
  g_testCases.Set(kTestType, &Spin);
  g_testCases.Set(kTestType + 1, &SpinThenEndTheGame);
  g_spinMs = 50;
  MVNPacket spin = PacketOf({0x00, kTestType});
  DispatchPacket(spin, g_testCases);
  const uint32_t first = PacketTypeStats.TotalTime(kTestType);
  EXPECT_GE(first, 300000u);  // 100 ns units
  EXPECT_EQ(PacketTypeStats.LargestTime(kTestType), first);

  g_spinMs = 0;
  MVNPacket quick = PacketOf({0x00, kTestType});
  DispatchPacket(quick, g_testCases);
  EXPECT_EQ(PacketTypeStats.PacketCount(kTestType), 2u);
  EXPECT_GE(PacketTypeStats.TotalTime(kTestType), first);
  // The second run spins for 0 ms; had the first time been added again, the total would reach
  // twice the first.
  EXPECT_LT(PacketTypeStats.TotalTime(kTestType), 2 * first);
  EXPECT_EQ(PacketTypeStats.LargestTime(kTestType), first);

  g_spinMs = 20;
  MVNPacket ended = PacketOf({0x00, kTestType + 1});
  DispatchPacket(ended, g_testCases);
  EXPECT_EQ(PacketTypeStats.PacketCount(kTestType + 1), 1u);
  EXPECT_EQ(PacketTypeStats.TotalTime(kTestType + 1), 0u);
  EXPECT_EQ(PacketTypeStats.LargestTime(kTestType + 1), 0u);
}

// 100 and 10000 share a statistics slot, yet Find tells them apart. For a type out of range Find
// gives null, while Set throws.
TEST(PacketCaseTable, TypesSharingASlotHaveCasesOfTheirOwn) {
  PacketCaseTable table{{100, &Spin}, {10000, &StoreThenRead}};
  EXPECT_EQ(table.Find(100), &Spin);
  EXPECT_EQ(table.Find(10000), &StoreThenRead);
  EXPECT_EQ(table.Find(10049), nullptr);
  EXPECT_EQ(table.Find(0x8000), nullptr);
  for (uint16_t type : {150, 9999, 10050, 0xFFFF}) {
    SCOPED_TRACE(type);
    EXPECT_THROW(table.Set(type, &Spin), std::out_of_range);
  }
  EXPECT_EQ(GamePacketCases().Find(21), nullptr);  // only counts
  EXPECT_EQ(GamePacketCases().Find(48), nullptr);
}

// Each 64-bit time is divided by 8192 before the two are added: 0xFFFFFFFF gives 524287, twice
// that is 1048574, where dividing the sum would give 1048575.
TEST(ThreadCpuTime, SumsTheHalvesInUnitsOf8192) {
  struct Case {
    uint32_t kernelHigh, kernelLow, userHigh, userLow, units;
  } cases[] = {
      {0, 8192, 0, 8192, 2},
      {1, 0, 0, 0, 524288},
      {0, 0xFFFFFFFF, 0, 0xFFFFFFFF, 1048574},
      {0x2000, 0, 0x2000, 0, 0},  // wraps at 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    EXPECT_EQ(ThreadCpuTimeUnits(c.kernelHigh, c.kernelLow, c.userHigh, c.userLow), c.units);
  }
  // 50 ms of CPU is some 61 units of 0.8192 ms.
  const uint32_t self = platform::CurrentThreadId();
  const uint32_t before = GetThreadCpuTime(self);
  SpinCpu(50);
  // 36 units are about 29 ms, which leaves room for a coarse thread clock.
  EXPECT_GE(GetThreadCpuTime(self) - before, 36u);
  EXPECT_EQ(GetThreadCpuTime(0xFFFFFFF0u), 0u);
}

}  // namespace
