// A client transport with all its threads on loopback while a stranger floods
// its port: the server's packets still come through at once. Time is the
// manual clock's, moved only while the transports are settled, so the
// protocol's own pauses decide how long anything waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/CPacketTransport.h"
#include "net/MVNPacket.h"
#include "net/SealAndSend.h"
#include "platform/sockets/DatagramSocket.h"
#include "platform/time/Clock.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempGameFolder.h"

namespace {

using platform::SocketAddress;

size_t ResidentBytes() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<size_t>(resident) * 4096;
}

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

// Random bytes, and 12-byte headers with random flags, indices, totals and
// groups before random bodies: 100,000 datagrams, about 50,000 a second.
void Flood(const SocketAddress& target, uint32_t seed, std::atomic<bool>& done) {
  auto socket = platform::SystemNetwork().OpenDatagramSocket();
  if (!socket || socket->Bind(platform::kLoopbackAddress, 0) != 0) {
    done = true;
    return;
  }
  std::mt19937 random(seed);
  uint8_t bytes[1024];
  for (int i = 0; i < 100000; ++i) {
    const size_t size = 1 + random() % 1024;
    for (size_t k = 0; k < size; ++k) bytes[k] = static_cast<uint8_t>(random());
    if (i % 2 && size >= 12) bytes[1] &= 0x07;  // flags the receiver may take
    socket->SendTo(target, bytes, size);
    if (i % 100 == 99) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  done = true;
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

  const size_t residentBefore = ResidentBytes();
  const uint64_t kernelDropsBefore = KernelReceiveBufferDrops();
  std::atomic<bool> flooded{false};
  std::thread flood(Flood, client.LocalAddress(), 2026, std::ref(flooded));
  // Keep-alives every 50 ms and one reliable packet in the middle, each
  // carrying its number; on until the flood is over.
  uint32_t number = 0;
  for (uint32_t ms = 0; !flooded || ms % 1000 != 0; ms += 5) {
    if (ms % 50 == 0) {
      MVNPacket p;
      p.AddWord(number == 20 ? 27 : 10);  // say (reliable) or keep-alive (sent once)
      p.AddLong(number);
      {
        std::lock_guard<std::mutex> lock(mutex);
        sentAt[number] = platform::NowMs();
      }
      SealAndSend(server, client.LocalAddress(), p);
      ++number;
    }
    testing_support::Eventually(settled, 2000);
    clock->Advance(5);
  }
  flood.join();
  for (int i = 0; i < 400; ++i) {  // two manual seconds for the last ones
    testing_support::Eventually(settled, 2000);
    clock->Advance(5);
  }
  const uint64_t kernelDrops = KernelReceiveBufferDrops() - kernelDropsBefore;
  const size_t residentAfter = ResidentBytes();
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
  EXPECT_LT(grown, size_t{16} << 20);
  std::printf(
      "%zu of %u packets through a flood of 100,000 datagrams (%llu dropped unqueued, "
      "%llu dropped by the machine): slowest %u ms; resident memory grew by %zu KB\n",
      latency.size(), number, static_cast<unsigned long long>(client.Drops().foreign),
      static_cast<unsigned long long>(kernelDrops), slowest, grown / 1024);
}

}  // namespace
