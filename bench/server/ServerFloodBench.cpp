// The stand-in server in this process under two floods, in real time on the
// machine's loopback:
// - 300 wrong-password logins from 300 ports of 127.0.0.1 within 0.1 s, with
//   the real password hash, and halfway through a right login from
//   127.0.0.3 and a message-of-the-day request from 127.0.0.4. Their peer:
//   the same right login alone on the idle server (one hash), from
//   127.0.0.2, in the same run. Prints both answer times and
//   "ratio login/floor".
// - 16 first fragments claiming 0xFFFF bytes from each of 2,000 ports: the
//   process's resident memory before, once they arrived and once they ended.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/LoadAverage.h"
#include "net/CPacketTransport.h"
#include "net/ClientPackets.h"
#include "net/DatagramFormat.h"
#include "net/LoginPackets.h"
#include "net/MVNPacket.h"
#include "net/PacketCodec.h"
#include "net/SealAndSend.h"
#include "platform/sockets/DatagramSocket.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "server/LoginService.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::SocketAddress;

constexpr int kAttackers = 300;
constexpr auto kWait = std::chrono::seconds(60);

double MsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A client on an address of its own that keeps the time of its first answer
// of each kind.
class Client {
 public:
  bool Open(const char* address, const SocketAddress& server) {
    if (!transport_.Open(
            [this](SocketAddress, const uint8_t* bytes, int32_t length) {
              MVNPacket p;
              if (!p.SetBuffer(bytes, length)) return;
              (void)p.Unseal();  // the tests look at what came, sum or not
              std::lock_guard<std::mutex> lock(mutex_);
              if (p.GetType() == login_packets::LoginAnswer::kType && !login_) {
                login_ = Clock::now();
                result_ = ReadPacket<login_packets::LoginAnswer>(p).result;
              }
              if (p.GetType() == login_packets::MessageOfTheDay::kType && !motd_)
                motd_ = Clock::now();
            },
            0, address))
      return false;
    transport_.SetServerAddress(server);
    server_ = server;
    return true;
  }
  template <class Record>
  Clock::time_point Send(const Record& record) {
    MVNPacket p = BuildPacket(record);
    const Clock::time_point at = Clock::now();
    SealAndSend(transport_, server_, p);
    return at;
  }
  // When the answer came, once it has or the wait is over.
  std::optional<Clock::time_point> WaitLogin() { return Wait(login_); }
  std::optional<Clock::time_point> WaitMotd() { return Wait(motd_); }
  int Result() {
    std::lock_guard<std::mutex> lock(mutex_);
    return result_;
  }

 private:
  std::optional<Clock::time_point> Wait(const std::optional<Clock::time_point>& slot) {
    const Clock::time_point end = Clock::now() + kWait;
    while (Clock::now() < end) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (slot) return slot;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
  }

  std::mutex mutex_;
  std::optional<Clock::time_point> login_, motd_;
  int result_ = -1;
  SocketAddress server_;
  CPacketTransport transport_;  // last: its threads end before what they fill goes
};

std::vector<uint8_t> WrongLoginDatagram() {
  MVNPacket packet = BuildPacket(client_packets::Login{"Guest", "wrong", 7, 0});
  packet.Seal();
  const std::vector<uint8_t>& sealed = packet.Data();
  return datagram::Split(sealed.data(), static_cast<int32_t>(sealed.size()), true, 3).at(0);
}

// The process's resident memory, from /proc.
size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// The fragment flood against `target`; false when a socket fails.
bool FloodWithFirstFragments(GameServer& server, const SocketAddress& target) {
  constexpr int kPorts = 2000;
  constexpr int kGroups = 16;
  std::vector<uint8_t> fragment = {0x00, 0x06, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
  fragment.resize(1024, 0x5A);
  const size_t before = ResidentBytes();
  size_t most = 0, mostQueued = 0, mostHeld = 0;
  CPacketTransport::Load load;
  const auto look = [&] {
    server.InspectTransport([&](const CPacketTransport& t) { load = t.CurrentLoad(); });
    most = std::max(most, ResidentBytes());
    mostQueued = std::max(mostQueued, load.received);
    mostHeld = std::max(mostHeld, load.reassemblyBytesAll);
  };
  const Clock::time_point start = Clock::now();
  for (int port = 1; port <= kPorts; ++port) {
    auto socket = platform::TheNetwork().OpenDatagramSocket();
    if (!socket || socket->Bind(platform::kLoopbackAddress, 0) != 0) return false;
    for (uint32_t g = 0; g < kGroups; ++g) {
      const uint32_t group = 100 + g * 70;
      for (int i = 0; i < 4; ++i) {
        fragment[4 + i] = static_cast<uint8_t>(group >> (8 * i));
        fragment[8 + i] = static_cast<uint8_t>(group >> (8 * i));
      }
      // A flood: one datagram the machine drops is one fewer, not a failure.
      (void)socket->SendTo(target, fragment.data(), fragment.size());
    }
    // Paced so that the server's socket buffer takes them all.
    if (port % 8 == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      look();
    }
  }
  const double floodMs = MsSince(start);
  // The queue is worked at the protocol's own pace; then the packets end
  // once no fragment came for the table's timeout.
  const Clock::time_point end = Clock::now() + std::chrono::seconds(120);
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    look();
  } while ((load.received > 0 || load.reassemblyBytesAll > 0) && Clock::now() < end);
  const double endedMs = MsSince(start);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const size_t ended = ResidentBytes();
  size_t dropped = 0;
  CPacketTransport::DropCounts drops;
  server.InspectTransport([&](const CPacketTransport& t) {
    dropped = t.ReassembliesDropped();
    drops = t.Drops();
  });
  const auto kb = [&](size_t bytes) { return (bytes - std::min(before, bytes)) / 1024; };
  std::printf(
      "%d first fragments sent in %.0f ms, all worked and ended %.0f ms after the start%s\n",
      kPorts * kGroups, floodMs, endedMs,
      load.received || load.reassemblyBytesAll ? " (not all)" : "");
  std::printf(
      "at most %zu datagrams queued, %zu KB held for rebuilding; %zu packets dropped for "
      "room, %llu datagrams finding no room\n",
      mostQueued, mostHeld / 1024, dropped, static_cast<unsigned long long>(drops.noRoom));
  std::printf("resident memory %zu KB before, grew by at most %zu KB, %zu KB once they ended\n",
              before / 1024, kb(most), kb(ended));
  return true;
}

}  // namespace

int main() {
  PrintLoadAverage("bench_server");
  AccountStore accounts;
  if (!accounts.Load() || !accounts.Add("Guest", "hunter2")) {
    std::printf("bench_server: the account could not be made\n");
    return 1;
  }
  std::mutex logMutex;
  std::vector<std::string> log;
  GameServer server{{"127.0.0.1", 0}};
  server.SetLogSink([&](const std::string& line) {
    std::lock_guard<std::mutex> lock(logMutex);
    log.push_back(line);
  });
  InstallLoginService(server, "Welcome", accounts);
  if (!server.Start()) {
    std::printf("bench_server: the server did not start\n");
    return 1;
  }
  const SocketAddress target = server.Address();

  // The floor: one right login on the idle server.
  Client alone;
  if (!alone.Open("127.0.0.2", target)) return 1;
  const Clock::time_point aloneAsked = alone.Send(client_packets::Login{"Guest", "hunter2", 7, 0});
  const auto aloneAnswered = alone.WaitLogin();
  if (!aloneAnswered) {
    std::printf("bench_server: the login alone was not answered\n");
    return 1;
  }
  const double floorMs =
      std::chrono::duration<double, std::milli>(*aloneAnswered - aloneAsked).count();

  std::vector<std::unique_ptr<platform::DatagramSocket>> attackers;
  for (int i = 0; i < kAttackers; ++i) {
    attackers.push_back(platform::TheNetwork().OpenDatagramSocket());
    if (!attackers.back() || attackers.back()->Bind(platform::kLoopbackAddress, 0) != 0) {
      std::printf("bench_server: no socket for attacker %d\n", i);
      return 1;
    }
  }
  Client right, motd;
  if (!right.Open("127.0.0.3", target) || !motd.Open("127.0.0.4", target)) return 1;
  const std::vector<uint8_t> wrong = WrongLoginDatagram();
  const Clock::time_point start = Clock::now();
  Clock::time_point rightAsked, motdAsked;
  for (int batch = 0; batch < 10; ++batch) {
    for (int i = 0; i < kAttackers / 10; ++i)
      (void)attackers[static_cast<size_t>(batch * kAttackers / 10 + i)]->SendTo(  // a flood
          target, wrong.data(), wrong.size());
    if (batch == 5) {
      rightAsked = right.Send(client_packets::Login{"Guest", "hunter2", 7, 0});
      motdAsked = motd.Send(client_packets::MessageOfTheDayRequest{});
    }
    std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * (batch + 1)));
  }
  const double floodMs = MsSince(start);
  const auto rightAnswered = right.WaitLogin();
  const auto motdAnswered = motd.WaitMotd();
  if (!rightAnswered || !motdAnswered) {
    std::printf("bench_server: %s not answered within %lld s\n",
                rightAnswered ? "the message of the day" : "the right login",
                static_cast<long long>(kWait.count()));
    return 1;
  }
  const double rightMs =
      std::chrono::duration<double, std::milli>(*rightAnswered - rightAsked).count();
  const double motdMs =
      std::chrono::duration<double, std::milli>(*motdAnswered - motdAsked).count();
  // The summed lines of the busy refusals come once a second.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  server.Stop();
  std::printf("%d wrong logins sent in %.1f ms\n", kAttackers, floodMs);
  std::printf("login alone answered in %.1f ms (result %d)\n", floorMs, alone.Result());
  std::printf("login during the flood answered in %.1f ms (result %d)\n", rightMs, right.Result());
  std::printf("message of the day during the flood answered in %.1f ms\n", motdMs);
  {
    std::lock_guard<std::mutex> lock(logMutex);
    for (const std::string& line : log)
      if (line.find("summed up") != std::string::npos || line.find("busy") != std::string::npos)
        std::printf("server: %s\n", line.c_str());
  }
  std::printf("ratio login/floor: %.2f\n", floorMs > 0 ? rightMs / floorMs : 0.0);

  GameServer flooded{{"127.0.0.1", 0}};
  if (!flooded.Start() || !FloodWithFirstFragments(flooded, flooded.Address())) {
    std::printf("bench_server: the fragment flood could not run\n");
    return 1;
  }
  flooded.Stop();
  return 0;
}
