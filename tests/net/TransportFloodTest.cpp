// A client transport with all its threads on loopback while a stranger floods
// its port: the server's packets still come through at once. Time is the
// manual clock's, moved only while the transports are settled, so the
// protocol's own pauses decide how long anything waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "net/CPacketTransport.h"
#include "net/MVNPacket.h"
#include "net/SealAndSend.h"
#include "platform/sockets/DatagramSocket.h"
#include "platform/time/Clock.h"
#include "tests/support/Eventually.h"
#include "tests/support/Flood.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/TempGameFolder.h"

namespace {

using platform::SocketAddress;

// Datagrams the machine's UDP layer dropped for want of room in a socket's
// receive buffer, over all sockets.
uint64_t KernelReceiveBufferDrops() {
  FILE* f = std::fopen("/proc/net/snmp", "r");
  if (!f) return 0;
  char names[1024], values[1024];
  uint64_t drops = 0;
  while (std::fgets(names, sizeof names, f) && std::fgets(values, sizeof values, f)) {
    if (std::strncmp(names, "Udp:", 4) != 0) continue;
    std::istringstream n(names), v(values);
    std::string name, value;
    while (n >> name && v >> value)
      if (name == "RcvbufErrors") drops = std::stoull(value);
  }
  std::fclose(f);
  return drops;
}

TEST(TransportFlood, TheServersPacketsReachTheClientWhileAStrangerFloodsIt) {
  testing_support::TempGameFolder folder;
  platform::ScopedManualClock clock(1000);
  std::mutex mutex;
  std::map<uint32_t, uint32_t> sentAt, latency;  // packet number -> manual ms
  CPacketTransport client;
  ASSERT_EQ(client.Open(
                [&](SocketAddress, const uint8_t* bytes, int32_t length) {
                  MVNPacket p;
                  uint32_t number = 0;
                  if (!p.SetBuffer(bytes, length) || !p.Unseal()) return;
                  p.Seek(2, 0);
                  p.GetLong(number);
                  std::lock_guard<std::mutex> lock(mutex);
                  latency[number] = platform::NowMs() - sentAt[number];
                },
                0, "127.0.0.1"),
            1);
  CPacketTransport server;
  ASSERT_EQ(server.Open([](SocketAddress, const uint8_t*, int32_t) {}, 0, "127.0.0.1"), 1);
  client.SetServerAddress(server.LocalAddress());
  server.SetServerAddress(client.LocalAddress());
  auto settled = [&] { return client.Settled() && server.Settled(); };
  ASSERT_TRUE(testing_support::Eventually(settled));

  const size_t residentBefore = testing_support::ResidentBytes();
  const uint64_t kernelDropsBefore = KernelReceiveBufferDrops();
  // Each 5 ms step: 100 datagrams of the flood; every tenth step a keep-alive,
  // and one reliable packet among them, each carrying its number. Time moves
  // on once the client's receive thread has taken (or the machine dropped)
  // every datagram of the flood and the threads have done what was due.
  testing_support::Flooder flooder(2026);
  auto caughtUp = [&] {
    return client.Drops().foreign + (KernelReceiveBufferDrops() - kernelDropsBefore) >=
               flooder.Sent() &&
           settled();
  };
  int unsettled = 0;
  uint32_t number = 0;
  for (uint32_t step = 0; step < 1000 + 400; ++step) {
    if (step < 1000) flooder.Send(client.LocalAddress(), 100);
    if (step % 10 == 0 && step < 1000) {
      MVNPacket p;
      // A keep-alive (sent once), or one of the fast resend class: should the
      // machine drop a copy, the next comes 500 ms later, still within the second.
      p.AddWord(number == 20 ? 11 : 10);
      p.AddLong(number);
      {
        std::lock_guard<std::mutex> lock(mutex);
        sentAt[number] = platform::NowMs();
      }
      SealAndSend(server, client.LocalAddress(), p);
      ++number;
    }
    unsettled += !testing_support::Eventually(caughtUp, 10000);
    clock->Advance(5);
  }
  const uint64_t kernelDrops = KernelReceiveBufferDrops() - kernelDropsBefore;
  const size_t residentAfter = testing_support::ResidentBytes();
  const size_t grown = residentAfter > residentBefore ? residentAfter - residentBefore : 0;

  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_GT(client.Drops().foreign, 0u);
  EXPECT_EQ(client.CurrentLoad().received, 0u);
  // A keep-alive is sent once: one the machine dropped before the client's
  // socket could take it is gone. The reliable one always comes.
  EXPECT_EQ(latency.count(20), 1u);
  EXPECT_LE(number - latency.size(), kernelDrops) << "of " << number << " packets";
  uint32_t slowest = 0;
  for (const auto& [n, ms] : latency) slowest = std::max(slowest, ms);
  EXPECT_LE(slowest, 1000u);
  EXPECT_EQ(unsettled, 0);  // steps taken before the threads had done what was due
  // A sanitizer's shadow memory and quarantine make resident memory no measure.
  if (!testing_support::kUnderAddressSanitizer && !testing_support::kUnderThreadSanitizer) {
    EXPECT_LT(grown, size_t{16} << 20);
  }
  std::printf(
      "%zu of %u packets through a flood of 100,000 datagrams (%llu dropped unqueued, "
      "%llu dropped by the machine): slowest %u ms; resident memory grew by %zu KB\n",
      latency.size(), number, static_cast<unsigned long long>(client.Drops().foreign),
      static_cast<unsigned long long>(kernelDrops), slowest, grown / 1024);
}

}  // namespace
