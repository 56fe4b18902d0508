// The mrv-server program under a flood from one address: it stays up, its
// memory stays bounded, it sums the drops up at most once a second, and it
// answers another address as soon as the flood is over.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "net/MVNPacket.h"
#include "net/ServerConnection.h"
#include "tests/server/ServerProgram.h"
#include "tests/support/Eventually.h"
#include "tests/support/Flood.h"
#include "tests/support/Sanitizers.h"

namespace {

TEST(MrvServerProgram, StaysUpUnderAFloodAndAnswersTheNextPeerAtOnce) {
  using testing_support::ServerProgram;
  if (!std::filesystem::exists(ServerProgram::Path()))
    GTEST_SKIP() << "no " << ServerProgram::Path();
  ServerProgram server;
  ASSERT_TRUE(server.Start());
  const platform::SocketAddress target(platform::kLoopbackAddress, server.Port());
  const size_t residentBefore = testing_support::ResidentBytes(server.Pid());

  // 100,000 datagrams from one address in under five seconds: random bytes,
  // and headers with random flags, indices, totals and groups before random
  // bodies.
  const auto floodStart = std::chrono::steady_clock::now();
  testing_support::Flooder flooder(43);
  while (flooder.Sent() < 100000) {
    flooder.Send(target, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the pace: under 5 s in all
  }
  const double floodSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - floodStart).count();
  ASSERT_TRUE(server.Alive());
  const size_t residentAfter = testing_support::ResidentBytes(server.Pid());
  const size_t grown = residentAfter > residentBefore ? residentAfter - residentBefore : 0;
  // A sanitizer's shadow memory and quarantine make resident memory no measure.
  if (!testing_support::kUnderAddressSanitizer && !testing_support::kUnderThreadSanitizer) {
    EXPECT_LT(grown, size_t{16} << 20);
  }

  // Another address right after the flood is answered; how soon is printed
  // (that its datagrams never wait behind the flood's is the transport's
  // test, on manual time).
  std::atomic<int> answers{0};
  ServerConnection client;
  client.SetHost("127.0.0.1");
  client.SetPort(server.Port());
  ASSERT_TRUE(client.Connect([&](platform::SocketAddress, const uint8_t*, int32_t) { ++answers; }));
  const auto asked = std::chrono::steady_clock::now();
  MVNPacket motdRequest;  // answered to anyone
  motdRequest.AddWord(66);
  client.SendPacket(motdRequest);
  EXPECT_TRUE(testing_support::Eventually([&] { return answers > 0; }));
  const double answeredIn =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
  client.Close();

  // The drops summed up: at least once, at most once a second.
  ASSERT_TRUE(testing_support::Eventually([&] { return server.Printed("dropped "); }));
  const double ran =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - floodStart).count();
  size_t reports = 0;
  for (const std::string& line : server.Lines())
    reports += line.find("dropped ") != std::string::npos;
  EXPECT_LE(reports, static_cast<size_t>(ran) + 1);
  EXPECT_TRUE(server.Alive());
  std::printf(
      "flood of %.1f s: server memory grew by %zu KB, %zu drop reports, the next peer "
      "answered in %.0f ms\n",
      floodSeconds, grown / 1024, reports, answeredIn * 1000);
}

}  // namespace
