// Our transport against ENet, both over loopback UDP with the same seeded loss
// on the receiving side: the round trip of one reliable 64-byte packet
// against its floor (the protocol's own pauses on the way there and back),
// the time and CPU until 1000 reliable 512-byte packets have all arrived (at
// 0% loss the median of five runs with their spread, against the floor of
// the window's pauses), the CPU
// per delivered packet beyond what the pair spends idle over the same time,
// the part of it that the pace alone costs (the pauses and resend rounds of
// two transports with nothing else to do), and the CPU an idle transport
// spends a second. Run by hand: bench_transport. A table with both figures
// and their ratio follows the benchmark output, then where our CPU went by
// thread during the 1000 packets at 0% loss, and what one timed wake-up costs
// here by each way of waiting.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "WaitForms.h"
#include "bench/LoadAverage.h"
#include "bench/Require.h"
#include "net/CPacketTransport.h"
#include "platform/sockets/DatagramSocket.h"
#include "platform/threads/Event.h"
#include "platform/time/Clock.h"

namespace {

constexpr uint32_t kSeed = 20261215;
constexpr int kBulkPackets = 1000;
constexpr int kBulkSize = 512;
constexpr int kRttSize = 64;
constexpr double kIdleSeconds = 3.0;

double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Figures for the closing table: name -> (ours, enet).
std::map<std::string, std::pair<double, double>> g_table;
std::mutex g_tableMutex;
void Record(const std::string& name, bool ours, double value) {
  std::lock_guard<std::mutex> lock(g_tableMutex);
  auto& row = g_table[name];
  (ours ? row.first : row.second) = value;
}

// --- where the CPU goes, by thread -------------------------------------------

// What the kernel counts for each thread of this process: CPU time, the
// times it was put on a CPU, and of its switches away, those where it
// waited (voluntary) and those where it was set aside for another thread.
struct ThreadCounts {
  double cpuMs = 0;
  long scheduled = 0, waited = 0, setAside = 0;
};
using ThreadSnapshot = std::map<long, std::pair<std::string, ThreadCounts>>;

ThreadSnapshot SnapshotThreads() {
  ThreadSnapshot snapshot;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return snapshot;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const std::string dir = std::string("/proc/self/task/") + entry->d_name;
    std::string name;
    ThreadCounts c;
    if (FILE* f = std::fopen((dir + "/comm").c_str(), "r")) {
      char line[64] = {};
      if (std::fgets(line, sizeof line, f)) name.assign(line, std::strcspn(line, "\n"));
      std::fclose(f);
    }
    if (FILE* f = std::fopen((dir + "/schedstat").c_str(), "r")) {
      unsigned long long runNs = 0, waitNs = 0, slices = 0;
      if (std::fscanf(f, "%llu %llu %llu", &runNs, &waitNs, &slices) == 3) {
        c.cpuMs = static_cast<double>(runNs) / 1e6;
        c.scheduled = static_cast<long>(slices);
      }
      std::fclose(f);
    }
    if (FILE* f = std::fopen((dir + "/status").c_str(), "r")) {
      char line[256];
      while (std::fgets(line, sizeof line, f)) {
        std::sscanf(line, "voluntary_ctxt_switches: %ld", &c.waited);
        std::sscanf(line, "nonvoluntary_ctxt_switches: %ld", &c.setAside);
      }
      std::fclose(f);
    }
    snapshot[std::atol(entry->d_name)] = {name, c};
  }
  closedir(tasks);
  return snapshot;
}

// The change from `before` to `after`, summed by thread name (both
// transports' threads of one role share a name).
std::map<std::string, ThreadCounts> ThreadProfile(const ThreadSnapshot& before,
                                                  const ThreadSnapshot& after) {
  std::map<std::string, ThreadCounts> byName;
  for (const auto& [tid, named] : after) {
    const auto& [name, now] = named;
    ThreadCounts then;
    if (auto it = before.find(tid); it != before.end()) then = it->second.second;
    ThreadCounts& sum = byName[name];
    sum.cpuMs += now.cpuMs - then.cpuMs;
    sum.scheduled += now.scheduled - then.scheduled;
    sum.waited += now.waited - then.waited;
    sum.setAside += now.setAside - then.setAside;
  }
  return byName;
}

std::map<std::string, ThreadCounts> g_bulkProfile;

// --- receive-side loss for our sockets ---------------------------------------

class LossySocket final : public platform::DatagramSocket {
 public:
  LossySocket(std::unique_ptr<platform::DatagramSocket> inner, double loss, uint32_t seed)
      : inner_(std::move(inner)), loss_(loss), random_(seed) {}
  int Bind(uint32_t a, uint16_t p) override { return inner_->Bind(a, p); }
  platform::SocketAddress LocalAddress() const override { return inner_->LocalAddress(); }
  int SendTo(const platform::SocketAddress& to, const void* d, size_t n) override {
    return inner_->SendTo(to, d, n);
  }
  platform::ReceiveResult ReceiveFrom(void* b, size_t c, platform::SocketAddress* f,
                                      uint32_t w) override {
    for (;;) {
      auto r = inner_->ReceiveFrom(b, c, f, w);
      if (r.error != 0 || loss_ <= 0) return r;
      if (std::uniform_real_distribution<double>(0, 1)(random_) >= loss_) return r;
    }
  }
  void Close() override { inner_->Close(); }

 private:
  std::unique_ptr<platform::DatagramSocket> inner_;
  double loss_;
  std::mt19937 random_;
};

class LossyNetwork final : public platform::Network {
 public:
  explicit LossyNetwork(double loss) : loss_(loss) {}
  std::unique_ptr<platform::DatagramSocket> OpenDatagramSocket() override {
    auto inner = platform::SystemNetwork().OpenDatagramSocket();
    if (!inner) return nullptr;
    return std::make_unique<LossySocket>(std::move(inner), loss_, kSeed + sockets_++);
  }

 private:
  double loss_;
  uint32_t sockets_ = 0;
};

// Two of our transports on loopback; `onReceive(side, bytes, length)`.
struct OurPair {
  LossyNetwork network;
  platform::ScopedNetwork scoped;
  CPacketTransport side[2];
  platform::SocketAddress address[2];

  OurPair(double loss, std::function<void(int, const uint8_t*, int32_t)> onReceive)
      : network(loss), scoped(network) {
    for (int s = 0; s < 2; ++s) {
      Require(side[s].Open([onReceive, s](platform::SocketAddress, const uint8_t* b,
                                          int32_t n) { onReceive(s, b, n); },
                           0, "127.0.0.1"),
              "a transport");
      address[s] = side[s].LocalAddress();
    }
    side[0].SetServerAddress(address[1]);
    side[1].SetServerAddress(address[0]);
  }
  void Send(int from, const std::vector<uint8_t>& bytes) {
    // The fast resend class: 14 resends 500 ms apart.
    side[from].Send(address[1 - from], bytes.data(), static_cast<int32_t>(bytes.size()), 500, 14);
  }
};

// Counts arrivals; the waiting thread is woken once, when its count is
// reached, so that its wake-ups do not count as the transport's CPU.
struct Waiter {
  std::mutex mutex;
  std::condition_variable cv;
  int count = 0;
  int awaited = 0;
  void Add() {
    std::lock_guard<std::mutex> lock(mutex);
    if (++count == awaited) cv.notify_all();
  }
  bool WaitFor(int n, double seconds) {
    std::unique_lock<std::mutex> lock(mutex);
    awaited = n;
    return cv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return count >= n; });
  }
};

void BM_OursRoundTrip(benchmark::State& state) {
  Waiter back;
  OurPair* pair = nullptr;
  std::vector<uint8_t> payload(kRttSize, 0x5A);
  OurPair p(0.0, [&](int s, const uint8_t* b, int32_t n) {
    if (s == 1)
      pair->Send(1, std::vector<uint8_t>(b, b + n));
    else
      back.Add();
  });
  pair = &p;
  double total = 0;
  int rounds = 0;
  for (auto _ : state) {
    const double t0 = Now();
    p.Send(0, payload);
    back.WaitFor(++rounds, 10);
    const double rtt = Now() - t0;
    total += rtt;
    state.SetIterationTime(rtt);
  }
  Record("round trip, reliable 64 bytes, 0% loss (ms)", true, total / rounds * 1000);
}

// The 0% loss delivery is run this often; the table takes the median. A
// single run of a few seconds moves with whatever else the machine does.
constexpr int kBulkRuns = 5;
struct BulkRuns {
  std::vector<double> seconds;  // each run's, in the order run
  double median = 0;
};
BulkRuns g_bulkRuns;

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_OursBulk(benchmark::State& state) {
  const double loss = static_cast<double>(state.range(0)) / 100.0;
  const int runs = loss == 0 ? kBulkRuns : 1;
  for (auto _ : state) {
    std::vector<double> took, cpu;
    bool all = true;
    int arrivedLast = 0;
    for (int run = 0; run < runs; ++run) {
      Waiter arrived;
      OurPair p(loss, [&](int s, const uint8_t*, int32_t) {
        if (s == 1) arrived.Add();
      });
      std::vector<uint8_t> payload(kBulkSize, 0x33);
      const ThreadSnapshot threadsBefore = SnapshotThreads();
      const double t0 = Now(), c0 = CpuSeconds();
      for (int i = 0; i < kBulkPackets; ++i) p.Send(0, payload);
      all = arrived.WaitFor(kBulkPackets, 120) && all;
      took.push_back(Now() - t0);
      cpu.push_back(CpuSeconds() - c0);
      if (loss == 0 && run == 0) g_bulkProfile = ThreadProfile(threadsBefore, SnapshotThreads());
      arrivedLast = arrived.count;
    }
    const double medianTook = Median(took), medianCpu = Median(cpu);
    if (loss == 0) g_bulkRuns = {took, medianTook};
    state.SetIterationTime(medianTook);
    state.counters["cpu_s"] = medianCpu;
    state.counters["arrived"] = arrivedLast;
    const std::string pct = std::to_string(state.range(0)) + "% loss";
    Record("1000 x 512 bytes, " + pct + " (s)", true, all ? medianTook : -medianTook);
    Record("1000 x 512 bytes, " + pct + " (CPU s)", true, medianCpu);
  }
}

// The CPU a second of what runs while this thread sleeps `seconds`, once
// what was started has settled.
double IdleCpuMsPerSecond(double seconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const double c0 = CpuSeconds();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  return (CpuSeconds() - c0) / seconds * 1e3;
}

void BM_OursIdle(benchmark::State& state) {
  for (auto _ : state) {
    {
      CPacketTransport one;
      Require(one.Open([](platform::SocketAddress, const uint8_t*, int32_t) {}, 0, "127.0.0.1"),
              "a transport");
      Record("idle CPU of one transport (ms/s)", true, IdleCpuMsPerSecond(kIdleSeconds));
    }
    OurPair p(0.0, [](int, const uint8_t*, int32_t) {});
    Record("idle CPU of the pair (ms/s)", true, IdleCpuMsPerSecond(kIdleSeconds));
    state.SetIterationTime(2 * kIdleSeconds);
  }
}

// The CPU of one wake-up from a timed wait on this machine: what each of the
// processing thread's 15 ms pauses and each resend round costs while the
// transport carries packets, whatever their number.
void BM_TimedWake(benchmark::State& state) {
  constexpr int kWakes = 100;
  for (auto _ : state) {
    platform::Event never(platform::Event::Reset::Auto);
    const double us = transport_bench::ThreadCpuPerCallUs(
        kWakes, [&] { never.Wait(CPacketTransport::kProcessPauseMs); });
    Record("CPU of one wake-up from a timed wait (us)", true, us);
    state.SetIterationTime(kWakes * CPacketTransport::kProcessPauseMs / 1e3);
  }
}

// Against it, the CPU of a wake-up that another thread's Set brings, as the
// send, delivery and idle threads are woken.
void BM_HandedWake(benchmark::State& state) {
  constexpr int kWakes = 100;
  for (auto _ : state) {
    platform::Event go(platform::Event::Reset::Auto);
    std::atomic<double> us{0};
    std::thread waiter([&] {
      us = transport_bench::ThreadCpuPerCallUs(kWakes,
                                               [&] { go.Wait(CPacketTransport::kQueueWaitMs); });
    });
    for (int i = 0; i < kWakes; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
      go.Set();
    }
    waiter.join();
    Record("CPU of one wake-up by another thread (us)", true, us);
    state.SetIterationTime(kWakes * 3e-3);
  }
}

// The floor that the pace sets: the processing pauses and resend rounds of
// two transports and nothing else, for as long as the 1000 packets took (the
// 3.0 s the window of five allows when run alone). Our threads wait as the
// pace makes them; what they spend beyond it is the datagrams' own way.
void BM_PaceAlone(benchmark::State& state) {
  for (auto _ : state) {
    double seconds = std::abs(g_table["1000 x 512 bytes, 0% loss (s)"].first);
    if (seconds == 0) seconds = 3.0;
    std::atomic<bool> run{true};
    std::vector<std::thread> pace;
    for (int side = 0; side < 2; ++side)
      for (uint32_t ms : {CPacketTransport::kProcessPauseMs, CPacketTransport::kResendRoundMs})
        pace.emplace_back([&run, ms] {
          platform::Event never(platform::Event::Reset::Auto);
          while (run) never.Wait(ms);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double c0 = CpuSeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double cpu = CpuSeconds() - c0;
    run = false;
    for (std::thread& t : pace) t.join();
    Record("CPU per packet of the pace alone (us)", true, cpu / kBulkPackets * 1e6);
    state.SetIterationTime(seconds);
  }
}

// The floor of the datagrams' own way: the 1000 packets and their 1000
// acknowledgements, five of each a pause as the window lets them go, each
// sent to a socket whose receiver waits in a blocking receive as the receive
// thread does. Counted: the receivers' CPU and the sender's in its sends, not
// the pauses (those are the pace's).
void BM_DatagramsAlone(benchmark::State& state) {
  constexpr int kBurst = 5;
  for (auto _ : state) {
    std::unique_ptr<platform::DatagramSocket> socket[2];
    platform::SocketAddress address[2];
    for (int s = 0; s < 2; ++s) {
      socket[s] = platform::SystemNetwork().OpenDatagramSocket();
      Require(socket[s]->Bind(platform::kLoopbackAddress, 0) == 0, "a loopback socket");
      address[s] = socket[s]->LocalAddress();
    }
    double receiveUs[2] = {0, 0};
    std::vector<std::thread> receivers;
    for (int s = 0; s < 2; ++s)
      receivers.emplace_back([&, s] {
        uint8_t bytes[1024];
        platform::SocketAddress from;
        receiveUs[s] = kBulkPackets * transport_bench::ThreadCpuPerCallUs(kBulkPackets, [&] {
                         // Only the time of the call is measured.
                         (void)socket[s]->ReceiveFrom(bytes, sizeof bytes, &from);
                       });
      });
    const std::vector<uint8_t> packet(kBulkSize + 12, 0x33), ack(12, 0);
    auto sendFive = [&](int from, const std::vector<uint8_t>& bytes) {
      return kBurst * transport_bench::ThreadCpuPerCallUs(kBurst, [&] {
               // The cost of the call is measured, whatever became of the datagram.
               (void)socket[from]->SendTo(address[1 - from], bytes.data(), bytes.size());
             });
    };
    platform::Event pause(platform::Event::Reset::Auto);
    double sendUs = 0;
    const double t0 = Now();
    for (int burst = 0; burst < kBulkPackets / kBurst; ++burst) {
      pause.Wait(CPacketTransport::kProcessPauseMs);
      sendUs += sendFive(0, packet) + sendFive(1, ack);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (auto& s : socket) s->Close();  // ends a receive still waiting for a lost datagram
    for (std::thread& t : receivers) t.join();
    const double seconds = Now() - t0 - 0.1;  // the settling sleep is not the window's
    Record("CPU per packet of the datagrams alone (us)", true,
           (sendUs + receiveUs[0] + receiveUs[1]) / kBulkPackets);
    Record("1000 x 512 bytes, the window's pauses alone (s)", true, seconds);
    state.SetIterationTime(seconds);
  }
}

// One side of the round trip's floor: the transport's threads and pauses and
// nothing else, over a plain loopback socket. What is sent waits for the
// processing thread's round, which comes after every ten on a 15 ms grid,
// and goes out at once; the other side's receive thread, blocked in its
// receive, hands it on to that side's processing round, which passes it to
// the delivery thread and its callback. No numbering, acknowledgement,
// resend or duplicate filter: only the waits the protocol's own pauses make.
// The grid is fixed from the side's start, shifted by `phaseMs`: two sides
// half a pause apart wait what the pauses make a round trip wait, without
// the extra pause of two grids that happen to agree.
class PacedSide {
 public:
  using Callback = std::function<void(PacedSide& side, std::vector<uint8_t> bytes)>;

  PacedSide(Callback onDelivery, uint32_t phaseMs)
      : onDelivery_(std::move(onDelivery)),
        socket_(platform::SystemNetwork().OpenDatagramSocket()),
        phaseMs_(phaseMs) {
    Require(socket_->Bind(platform::kLoopbackAddress, 0) == 0, "the peer's socket");
    threads_.emplace_back([this] { Receive(); });
    threads_.emplace_back([this] { Process(); });
    threads_.emplace_back([this] { Deliver(); });
  }
  ~PacedSide() {
    run_ = false;
    socket_->Close();  // ends the blocked receive
    stop_.Set();
    delivery_.Set();
    for (std::thread& t : threads_) t.join();
  }
  platform::SocketAddress Address() const { return socket_->LocalAddress(); }
  void SetPeer(const platform::SocketAddress& peer) { peer_ = peer; }
  void Send(std::vector<uint8_t> bytes) { Push(outgoing_, std::move(bytes)); }

 private:
  struct Queue {
    std::mutex mutex;
    std::deque<std::vector<uint8_t>> items;
  };
  static void Push(Queue& q, std::vector<uint8_t> bytes) {
    std::lock_guard<std::mutex> lock(q.mutex);
    q.items.push_back(std::move(bytes));
  }
  static bool Pop(Queue& q, std::vector<uint8_t>& out) {
    std::lock_guard<std::mutex> lock(q.mutex);
    if (q.items.empty()) return false;
    out = std::move(q.items.front());
    q.items.pop_front();
    return true;
  }

  void Receive() {
    uint8_t bytes[2048];
    platform::SocketAddress from;
    while (run_) {
      const platform::ReceiveResult r = socket_->ReceiveFrom(bytes, sizeof bytes, &from);
      if (r.error != 0 || r.bytes <= 0) {
        if (!run_) break;
        continue;
      }
      Push(received_, std::vector<uint8_t>(bytes, bytes + r.bytes));
    }
  }
  void Process() {
    uint32_t next = platform::NowMs() + phaseMs_;
    stop_.WaitUntil(next);
    for (int round = 1; run_; ++round) {
      std::vector<uint8_t> bytes;
      // A send the machine refuses is a loss the transport under test recovers from.
      if (Pop(outgoing_, bytes)) (void)socket_->SendTo(peer_, bytes.data(), bytes.size());
      if (Pop(received_, bytes)) {
        Push(delivered_, std::move(bytes));
        delivery_.Set();
      }
      if (round % CPacketTransport::kRoundsPerPause == 0) {
        const uint32_t now = platform::NowMs();
        while (static_cast<int32_t>(next - now) <= 0) next += CPacketTransport::kProcessPauseMs;
        stop_.WaitUntil(next);
      }
    }
  }
  void Deliver() {
    while (run_) {
      std::vector<uint8_t> bytes;
      if (Pop(delivered_, bytes))
        onDelivery_(*this, std::move(bytes));
      else
        delivery_.Wait(CPacketTransport::kQueueWaitMs);
    }
  }

  Callback onDelivery_;
  std::unique_ptr<platform::DatagramSocket> socket_;
  platform::SocketAddress peer_;
  const uint32_t phaseMs_;
  Queue outgoing_, received_, delivered_;
  platform::Event stop_{platform::Event::Reset::Manual};
  platform::Event delivery_{platform::Event::Reset::Auto};
  std::atomic<bool> run_{true};
  std::vector<std::thread> threads_;
};

// The round trip's floor: the same 64 bytes there and back through two paced
// sides, so each way waits for the processing rounds as ours does.
void BM_PacedRoundTrip(benchmark::State& state) {
  Waiter back;
  std::vector<uint8_t> payload(kRttSize, 0x5A);
  PacedSide origin([&](PacedSide&, std::vector<uint8_t>) { back.Add(); }, 0);
  PacedSide echo([](PacedSide& side, std::vector<uint8_t> bytes) { side.Send(std::move(bytes)); },
                 CPacketTransport::kProcessPauseMs / 2);
  echo.SetPeer(origin.Address());
  origin.SetPeer(echo.Address());
  double total = 0;
  int rounds = 0;
  for (auto _ : state) {
    const double t0 = Now();
    origin.Send(payload);
    back.WaitFor(++rounds, 10);
    const double rtt = Now() - t0;
    total += rtt;
    state.SetIterationTime(rtt);
  }
  Record("round trip of the protocol's pauses alone (ms)", true, total / rounds * 1000);
}

// --- ENet ------------------------------------------------------------------

std::map<ENetHost*, std::pair<double, std::mt19937>> g_enetLoss;

int ENET_CALLBACK DropSome(ENetHost* host, ENetEvent*) {
  auto& [loss, random] = g_enetLoss[host];
  if (loss <= 0) return 0;
  return std::uniform_real_distribution<double>(0, 1)(random) < loss ? 1 : 0;
}

struct EnetPair {
  ENetHost* server = nullptr;
  ENetHost* client = nullptr;
  ENetPeer* toServer = nullptr;
  ENetPeer* toClient = nullptr;

  explicit EnetPair(double loss) {
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = 0;
    server = enet_host_create(&address, 4, 1, 0, 0);
    client = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress bound{};
    enet_socket_get_address(server->socket, &bound);
    enet_address_set_host(&bound, "127.0.0.1");
    g_enetLoss[server] = {loss, std::mt19937(kSeed)};
    g_enetLoss[client] = {loss, std::mt19937(kSeed + 1)};
    server->intercept = DropSome;
    client->intercept = DropSome;
    toServer = enet_host_connect(client, &bound, 1, 0);
    ENetEvent e;
    while (!toClient || toServer->state != ENET_PEER_STATE_CONNECTED) {
      if (enet_host_service(server, &e, 1) > 0 && e.type == ENET_EVENT_TYPE_CONNECT)
        toClient = e.peer;
      enet_host_service(client, &e, 1);
    }
  }
  ~EnetPair() {
    g_enetLoss.erase(server);
    g_enetLoss.erase(client);
    enet_host_destroy(client);
    enet_host_destroy(server);
  }
  // Services both hosts once; calls `onReceive(side, packet)` (side 1 = server).
  template <class F>
  void Service(F onReceive, uint32_t waitMs) {
    ENetEvent e;
    while (enet_host_service(server, &e, 0) > 0)
      if (e.type == ENET_EVENT_TYPE_RECEIVE) {
        onReceive(1, e.packet);
        enet_packet_destroy(e.packet);
      }
    while (enet_host_service(client, &e, waitMs) > 0) {
      if (e.type == ENET_EVENT_TYPE_RECEIVE) {
        onReceive(0, e.packet);
        enet_packet_destroy(e.packet);
      }
      waitMs = 0;
    }
  }
};

void BM_EnetRoundTrip(benchmark::State& state) {
  EnetPair p(0.0);
  std::vector<uint8_t> payload(kRttSize, 0x5A);
  double total = 0;
  int rounds = 0;
  for (auto _ : state) {
    const double t0 = Now();
    enet_peer_send(p.toServer, 0,
                   enet_packet_create(payload.data(), payload.size(), ENET_PACKET_FLAG_RELIABLE));
    bool back = false;
    while (!back && Now() - t0 < 10) {
      p.Service(
          [&](int side, ENetPacket* packet) {
            if (side == 1)
              enet_peer_send(
                  p.toClient, 0,
                  enet_packet_create(packet->data, packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
            else
              back = true;
          },
          1);
    }
    ++rounds;
    const double rtt = Now() - t0;
    total += rtt;
    state.SetIterationTime(rtt);
  }
  Record("round trip, reliable 64 bytes, 0% loss (ms)", false, total / rounds * 1000);
}

void BM_EnetBulk(benchmark::State& state) {
  const double loss = static_cast<double>(state.range(0)) / 100.0;
  for (auto _ : state) {
    EnetPair p(loss);
    std::vector<uint8_t> payload(kBulkSize, 0x33);
    int arrived = 0;
    const double t0 = Now(), c0 = CpuSeconds();
    for (int i = 0; i < kBulkPackets; ++i)
      enet_peer_send(p.toServer, 0,
                     enet_packet_create(payload.data(), payload.size(), ENET_PACKET_FLAG_RELIABLE));
    while (arrived < kBulkPackets && Now() - t0 < 120)
      p.Service([&](int side, ENetPacket*) { arrived += side == 1; }, 1);
    const double took = Now() - t0, cpu = CpuSeconds() - c0;
    state.SetIterationTime(took);
    state.counters["cpu_s"] = cpu;
    state.counters["arrived"] = arrived;
    const std::string pct = std::to_string(state.range(0)) + "% loss";
    Record("1000 x 512 bytes, " + pct + " (s)", false, arrived == kBulkPackets ? took : -took);
    Record("1000 x 512 bytes, " + pct + " (CPU s)", false, cpu);
  }
}

// ENet idles as the loops above drive it: both hosts serviced, the client
// waiting up to 1 ms.
void BM_EnetIdle(benchmark::State& state) {
  for (auto _ : state) {
    {
      ENetAddress address{};
      enet_address_set_host(&address, "127.0.0.1");
      ENetHost* one = enet_host_create(&address, 4, 1, 0, 0);
      const double t0 = Now(), c0 = CpuSeconds();
      ENetEvent e;
      while (Now() - t0 < kIdleSeconds) enet_host_service(one, &e, 1);
      Record("idle CPU of one transport (ms/s)", false, (CpuSeconds() - c0) / kIdleSeconds * 1e3);
      enet_host_destroy(one);
    }
    EnetPair p(0.0);
    const double t0 = Now(), c0 = CpuSeconds();
    while (Now() - t0 < kIdleSeconds) p.Service([](int, ENetPacket*) {}, 1);
    Record("idle CPU of the pair (ms/s)", false, (CpuSeconds() - c0) / kIdleSeconds * 1e3);
    state.SetIterationTime(2 * kIdleSeconds);
  }
}

// --- datagrams from a stranger -----------------------------------------------

// Three sockets send 64-byte garbage datagrams to `port` as fast as they can
// for `seconds`.
void FloodFromStrangers(uint16_t port, double seconds) {
  std::vector<std::thread> senders;
  for (int k = 0; k < 3; ++k) {
    senders.emplace_back([port, seconds, k] {
      auto socket = platform::SystemNetwork().OpenDatagramSocket();
      Require(socket->Bind(platform::kLoopbackAddress, 0) == 0, "a sender's socket");
      std::mt19937 random(kSeed + static_cast<uint32_t>(k));
      uint8_t bytes[64];
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
      const platform::SocketAddress to(platform::kLoopbackAddress, port);
      const double end = Now() + seconds;
      while (Now() < end)
        for (int i = 0; i < 64; ++i) (void)socket->SendTo(to, bytes, sizeof bytes);  // a flood
    });
  }
  for (std::thread& t : senders) t.join();
}

constexpr double kFloodSeconds = 1.0;

void BM_OursForeignDrops(benchmark::State& state) {
  for (auto _ : state) {
    CPacketTransport client;
    Require(client.Open([](platform::SocketAddress, const uint8_t*, int32_t) {}, 0, "127.0.0.1"),
            "a transport");
    auto server = platform::SystemNetwork().OpenDatagramSocket();
    Require(server->Bind(platform::kLoopbackAddress, 0) == 0, "the server's socket");
    client.SetServerAddress(server->LocalAddress());
    const uint64_t before = client.Drops().foreign;
    FloodFromStrangers(client.LocalAddress().port, kFloodSeconds);
    const double rate = static_cast<double>(client.Drops().foreign - before) / kFloodSeconds;
    state.SetIterationTime(kFloodSeconds);
    state.counters["per_s"] = rate;
    Record("datagrams from strangers dropped or taken per s", true, rate);
  }
}

std::atomic<uint64_t> g_enetIntercepted{0};

int ENET_CALLBACK CountReceived(ENetHost*, ENetEvent*) {
  ++g_enetIntercepted;
  return 0;  // ENet goes on to read (and refuse) it
}

void BM_EnetReceives(benchmark::State& state) {
  for (auto _ : state) {
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    ENetHost* host = enet_host_create(&address, 4, 1, 0, 0);
    ENetAddress bound{};
    enet_socket_get_address(host->socket, &bound);
    host->intercept = CountReceived;
    g_enetIntercepted = 0;
    std::atomic<bool> flooding{true};
    std::thread service([&] {
      ENetEvent e;
      while (flooding) enet_host_service(host, &e, 1);
    });
    FloodFromStrangers(bound.port, kFloodSeconds);
    flooding = false;
    service.join();
    const double rate = static_cast<double>(g_enetIntercepted.load()) / kFloodSeconds;
    enet_host_destroy(host);
    state.SetIterationTime(kFloodSeconds);
    state.counters["per_s"] = rate;
    Record("datagrams from strangers dropped or taken per s", false, rate);
  }
}

BENCHMARK(BM_OursRoundTrip)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PacedRoundTrip)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnetRoundTrip)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursBulk)
    ->Arg(0)
    ->Arg(2)
    ->Arg(10)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaceAlone)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatagramsAlone)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursIdle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimedWake)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandedWake)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnetIdle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursForeignDrops)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnetReceives)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnetBulk)
    ->Arg(0)
    ->Arg(2)
    ->Arg(10)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  PrintLoadAverage("bench_transport");
  if (enet_initialize() != 0) {
    std::fprintf(stderr, "enet_initialize failed\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  enet_deinitialize();
  // CPU per delivered packet at 0% loss, less what the pair spends idle over
  // the same time.
  const auto& idle = g_table["idle CPU of the pair (ms/s)"];
  const auto& cpu = g_table["1000 x 512 bytes, 0% loss (CPU s)"];
  const auto& took = g_table["1000 x 512 bytes, 0% loss (s)"];
  auto perPacket = [](double cpuS, double tookS, double idleMsPerS) {
    return (cpuS - std::abs(tookS) * idleMsPerS / 1e3) / kBulkPackets * 1e6;
  };
  g_table["CPU per delivered packet, idle cost out (us)"] = {
      perPacket(cpu.first, took.first, idle.first),
      perPacket(cpu.second, took.second, idle.second)};
  const double paceUs = g_table["CPU per packet of the pace alone (us)"].first;
  const std::vector<transport_bench::WaitFormCost> forms =
      transport_bench::MeasureTimedWaitForms(CPacketTransport::kProcessPauseMs, 40);
  std::printf("\n%-46s %12s %12s %10s\n", "figure", "ours", "enet", "ours/enet");
  for (const auto& [name, row] : g_table)
    std::printf("%-46s %12.3f %12.3f %10.2f\n", name.c_str(), row.first, row.second,
                row.second != 0 ? row.first / row.second : 0.0);
  std::printf(
      "(negative time: not all packets arrived within 120 s)\n"
      "Our side is bound by its fixed timers: resend rounds every 125 ms, a 15 ms\n"
      "pause after every ten processing rounds, at most five reliable datagrams\n"
      "awaiting acknowledgement.\n");
  if (!g_bulkProfile.empty()) {
    std::printf("\nour 1000 x 512 bytes at 0%% loss by thread (both transports summed):\n");
    std::printf("%-16s %9s %10s %8s %10s %14s\n", "thread", "CPU (ms)", "scheduled", "waited",
                "set aside", "us a schedule");
    for (const auto& [name, c] : g_bulkProfile) {
      if (c.scheduled == 0) continue;
      std::printf("%-16s %9.2f %10ld %8ld %10ld %14.1f\n", name.c_str(), c.cpuMs, c.scheduled,
                  c.waited, c.setAside, c.cpuMs * 1e3 / static_cast<double>(c.scheduled));
    }
  }
  std::printf("\none %u ms timed wake-up, by way of waiting:\n", CPacketTransport::kProcessPauseMs);
  std::printf("%-52s %10s %10s\n", "wait", "CPU (us)", "late (us)");
  for (const auto& f : forms)
    std::printf("%-52s %10.1f %10.1f\n", f.form.c_str(), f.cpuUs, f.lateUs);
  const auto& strangers = g_table["datagrams from strangers dropped or taken per s"];
  std::printf("ratio foreign-drop/enet-receive: %.2f\n",
              strangers.second > 0 ? strangers.first / strangers.second : 0.0);
  const auto& ours = g_table["CPU per delivered packet, idle cost out (us)"];
  std::printf("CPU per packet beyond the pace's wake-ups: %.1f us, %.2f times ENet's\n",
              ours.first - paceUs, ours.second > 0 ? (ours.first - paceUs) / ours.second : 0.0);
  const double datagramsUs = g_table["CPU per packet of the datagrams alone (us)"].first;
  std::printf("CPU per packet beyond the pace and the datagrams' own way: %.1f us\n",
              ours.first - paceUs - datagramsUs);
  std::printf("ratio pace-floor/enet: %.2f\n", ours.second > 0 ? paceUs / ours.second : 0.0);
  const double rttMs = g_table["round trip, reliable 64 bytes, 0% loss (ms)"].first;
  const double rttFloorMs = g_table["round trip of the protocol's pauses alone (ms)"].first;
  std::printf("round trip %.1f ms, its floor (the protocol's pauses alone) %.1f ms\n", rttMs,
              rttFloorMs);
  std::printf("ratio rtt/floor: %.2f\n", rttFloorMs > 0 ? rttMs / rttFloorMs : 0.0);
  const double windowS = g_table["1000 x 512 bytes, the window's pauses alone (s)"].first;
  if (!g_bulkRuns.seconds.empty()) {
    const auto [low, high] =
        std::minmax_element(g_bulkRuns.seconds.begin(), g_bulkRuns.seconds.end());
    std::printf(
        "1000 x 512 bytes at 0%% loss: median %.3f s of %zu runs (%.3f to %.3f s), floor "
        "(the window's pauses alone) %.3f s\n",
        g_bulkRuns.median, g_bulkRuns.seconds.size(), *low, *high, windowS);
    std::printf("ratio bulk/floor: %.2f (runs %.2f to %.2f)\n",
                windowS > 0 ? g_bulkRuns.median / windowS : 0.0, windowS > 0 ? *low / windowS : 0.0,
                windowS > 0 ? *high / windowS : 0.0);
  }
  std::printf("ratio cpu-per-packet/enet: %.2f\n",
              ours.second > 0 ? ours.first / ours.second : 0.0);
  std::printf("idle cpu ms/s: %.2f\n", g_table["idle CPU of one transport (ms/s)"].first);
  return 0;
}
