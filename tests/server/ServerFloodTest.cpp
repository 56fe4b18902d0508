// The mrv-server program under a flood from one address: it stays up, its
// memory stays bounded, it sums the drops up at most once a second, and it
// answers another address as soon as the flood is over.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "net/MVNPacket.h"
#include "net/ServerConnection.h"
#include "platform/sockets/DatagramSocket.h"
#include "tests/support/Eventually.h"

namespace {

size_t ResidentBytesOf(pid_t pid) {
  long pages = 0, resident = 0;
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/statm").c_str(), "r");
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<size_t>(resident) * 4096;
}

std::filesystem::path ProgramPath() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "../../server/mrv-server";
}

// mrv-server on a free loopback port; its output lines are read by a thread.
class ServerProgram {
 public:
  bool Start() {
    const auto program = ProgramPath();
    int out[2];
    if (pipe(out) != 0) return false;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      execl(program.c_str(), program.c_str(), "--port", "0", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    lines_ = fdopen(out[0], "r");
    reader_ = std::thread([this] {
      char line[512];
      while (std::fgets(line, sizeof line, lines_)) {
        std::lock_guard<std::mutex> lock(mutex_);
        read_.emplace_back(line);
      }
    });
    return testing_support::Eventually([&] { return Port() != 0; }, 5000);
  }

  ~ServerProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable()) reader_.join();
    if (lines_) std::fclose(lines_);
  }

  uint16_t Port() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& line : read_) {
      const auto at = line.find("listening on 127.0.0.1:");
      if (at != std::string::npos) return static_cast<uint16_t>(std::stoi(line.substr(at + 23)));
    }
    return 0;
  }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return read_;
  }
  bool Alive() const {
    return pid_ > 0 && kill(pid_, 0) == 0 && waitpid(pid_, nullptr, WNOHANG) == 0;
  }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  FILE* lines_ = nullptr;
  std::thread reader_;
  std::mutex mutex_;
  std::vector<std::string> read_;
};

TEST(MrvServerProgram, StaysUpUnderAFloodAndAnswersTheNextPeerAtOnce) {
  if (!std::filesystem::exists(ProgramPath())) GTEST_SKIP() << "no " << ProgramPath();
  ServerProgram server;
  ASSERT_TRUE(server.Start());
  const platform::SocketAddress target(platform::kLoopbackAddress, server.Port());
  const size_t residentBefore = ResidentBytesOf(server.Pid());

  // 100,000 datagrams from one address in under five seconds: random bytes,
  // and headers with random flags, indices, totals and groups before random
  // bodies.
  const auto floodStart = std::chrono::steady_clock::now();
  {
    auto flooder = platform::SystemNetwork().OpenDatagramSocket();
    ASSERT_EQ(flooder->Bind(platform::kLoopbackAddress, 0), 0);
    std::mt19937 random(43);
    uint8_t bytes[1024];
    for (int i = 0; i < 100000; ++i) {
      const size_t size = 1 + random() % 1024;
      for (size_t k = 0; k < size; ++k) bytes[k] = static_cast<uint8_t>(random());
      if (i % 2 && size >= 12) bytes[1] &= 0x07;
      flooder->SendTo(target, bytes, size);
      if (i % 100 == 99) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  const double floodSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - floodStart).count();
  ASSERT_TRUE(server.Alive());
  const size_t residentAfter = ResidentBytesOf(server.Pid());
  const size_t grown = residentAfter > residentBefore ? residentAfter - residentBefore : 0;
  EXPECT_LT(grown, size_t{16} << 20);

  // Another address right after the flood: answered within 2 s.
  std::atomic<int> answers{0};
  ServerConnection client;
  client.SetHost("127.0.0.1");
  client.SetPort(server.Port());
  ASSERT_TRUE(client.Connect([&](platform::SocketAddress, const uint8_t*, int32_t) { ++answers; }));
  const auto asked = std::chrono::steady_clock::now();
  MVNPacket keepAlive;
  keepAlive.AddWord(10);
  client.SendPacket(keepAlive);
  EXPECT_TRUE(testing_support::Eventually([&] { return answers > 0; }, 2000));
  const double answeredIn =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
  client.Close();

  // The drops summed up: at least once, at most once a second.
  ASSERT_TRUE(testing_support::Eventually(
      [&] {
        for (const std::string& line : server.Lines())
          if (line.find("dropped ") != std::string::npos) return true;
        return false;
      },
      3000));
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
