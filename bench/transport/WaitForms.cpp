/*
 * Compares ways for a thread to sleep until a given time, by the CPU a wake-up takes and by how
 * late it comes. MeasureTimedWaitForms builds a table of named waits over shared kernel objects,
 * then hands them one at a time to Measure. That starts a fresh thread, lays out a grid of due
 * times and runs the wait through ThreadCpuPerCallUs. The shared objects must outlive the whole
 * loop, so they are released only after the last form.
 */
#include "WaitForms.h"

#include <enet/enet.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <thread>

#include "platform/threads/Event.h"
#include "platform/time/Clock.h"

namespace transport_bench {

namespace {

constexpr int64_t kNsPerS = 1000000000;

int64_t Ns(const timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * kNsPerS + t.tv_nsec;
}

// Expects ns of zero or more, since a negative remainder would give an invalid tv_nsec; callers
// clamp relative times first. 1500000000 becomes 1 s and 500000000 ns.
timespec Timespec(int64_t ns) {
  return timespec{static_cast<time_t>(ns / kNsPerS), static_cast<long>(ns % kNsPerS)};
}

int64_t NowNs(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return Ns(t);
}

// The k-th wake-up of a form is due at the k-th point of a grid, on both
// clocks; the relative forms wait for what is left until it.
struct Due {
  int64_t monotonicNs;
  int64_t realtimeNs;
  int64_t LeftNs() const { return monotonicNs - NowNs(CLOCK_MONOTONIC); }
};

struct Form {
  const char* name;
  std::function<void(const Due&)> wait;
  // Runs before the grid's start is read, so set-up counts neither as CPU time nor as lateness.
  std::function<void()> onThread = [] {};  // set-up on the waiting thread
};

// Waits `wakes` times on a fresh thread, as `form` waits.
WaitFormCost Measure(const Form& form, uint32_t pauseMs, int wakes) {
  WaitFormCost cost{form.name};
  std::thread waiter([&] {
    form.onThread();
    // Widened before multiplying: 5000 ms is 5000000000 ns, too much for 32 bits.
    const int64_t step = int64_t{pauseMs} * 1000000;
    const int64_t monotonic = NowNs(CLOCK_MONOTONIC), realtime = NowNs(CLOCK_REALTIME);
    int k = 0;
    double late = 0;
    cost.cpuUs = ThreadCpuPerCallUs(wakes, [&] {
      ++k;
      // Counted from the start, not from the last wake-up, so lateness doesn't add up: with a 10
      // ms pause the third is due at 30 ms, however late the second was.
      const Due due{monotonic + k * step, realtime + k * step};
      form.wait(due);
      late += static_cast<double>(NowNs(CLOCK_MONOTONIC) - due.monotonicNs) / 1e3;
    });
    cost.lateUs = late / wakes;
  });
  waiter.join();
  return cost;
}

// The kernel sleeps only while the word equals the expected value, here 0, which it keeps
// throughout.
long Futex(std::atomic<int>& word, int op, const timespec* time, int bits) {
  return syscall(SYS_futex, reinterpret_cast<int*>(&word), op, 0, time, nullptr, bits);
}

}  // namespace

double ThreadCpuPerCallUs(int calls, const std::function<void()>& wait) {
  // This clock counts only the calling thread's running time, so blocked time is left out, as is
  // other threads' work. `calls` must be above zero.
  const int64_t start = NowNs(CLOCK_THREAD_CPUTIME_ID);
  for (int i = 0; i < calls; ++i) wait();
  return static_cast<double>(NowNs(CLOCK_THREAD_CPUTIME_ID) - start) / 1e3 / calls;
}

std::vector<WaitFormCost> MeasureTimedWaitForms(uint32_t pauseMs, int wakes) {
  platform::Event never(platform::Event::Reset::Auto);
  std::mutex mutex;
  pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
  std::atomic<int> word{0};
  const int timer = timerfd_create(CLOCK_MONOTONIC, 0);
  const int epoll = epoll_create1(0);
  int pipeEnds[2] = {-1, -1};
  // Nothing is written to the pipe and both ends stay open during the runs, so epoll_wait ends by
  // its time-out.
  if (pipe(pipeEnds) == 0) {
    epoll_event readable{};
    readable.events = EPOLLIN;
    epoll_ctl(epoll, EPOLL_CTL_ADD, pipeEnds[0], &readable);
  }
  ENetAddress address{};
  enet_address_set_host(&address, "127.0.0.1");
  ENetHost* host = enet_host_create(&address, 1, 1, 0, 0);
  auto leftMs = [](const Due& due) {
    // Rounds up, as cutting off would wake too early: 9200000 ns left gives 10 ms. A passed due
    // time gives 0, because a negative time-out makes epoll_wait block without limit.
    return static_cast<int>(std::max<int64_t>(0, (due.LeftNs() + 999999) / 1000000));
  };
  auto sleepUntil = [](const Due& due) {
    const timespec at = Timespec(due.monotonicNs);
    // A signal may end the sleep early; the time is absolute, so the same value serves again.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
  };

  // A thread of this process that keeps the waiter's CPU from going idle,
  // both held to that CPU; it gives way to the waiter at once.
  std::atomic<bool> keepAwake{false};
  std::thread awake;
  auto holdCpuAwake = [&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    keepAwake = true;
    // `one` is copied because this thread outlives the call that declares it.
    awake = std::thread([&, one] {
      pthread_setaffinity_np(pthread_self(), sizeof one, &one);
      sched_param lowest{};
      pthread_setschedparam(pthread_self(), SCHED_IDLE, &lowest);
      while (keepAwake) {
      }
    });
  };

  // Affinity and timer slack are set on a form's own waiter and end with it, but the spinning
  // thread runs until the loop is over, so its form comes last.
  const std::vector<Form> forms = {
      {"platform::Event (condition variable, monotonic)",
       [&](const Due& due) {
         never.WaitUntil(platform::NowMs() + static_cast<uint32_t>(leftMs(due)));
       }},
      {"pthread_cond_timedwait, realtime, absolute",
       [&](const Due& due) {
         // A condition variable with default attributes measures its deadline on the realtime
         // clock.
         const timespec at = Timespec(due.realtimeNs);
         std::unique_lock<std::mutex> lock(mutex);
         pthread_cond_timedwait(&cond, lock.mutex()->native_handle(), &at);
       }},
      {"futex, relative",
       [&](const Due& due) {
         const timespec left = Timespec(std::max<int64_t>(0, due.LeftNs()));
         Futex(word, FUTEX_WAIT_PRIVATE, &left, 0);
       }},
      {"futex, realtime, absolute",
       [&](const Due& due) {
         const timespec at = Timespec(due.realtimeNs);
         Futex(word, FUTEX_WAIT_BITSET_PRIVATE | FUTEX_CLOCK_REALTIME, &at, FUTEX_BITSET_MATCH_ANY);
       }},
      {"clock_nanosleep, monotonic, absolute", sleepUntil},
      {"nanosleep, relative",
       [&](const Due& due) {
         const timespec left = Timespec(std::max<int64_t>(0, due.LeftNs()));
         nanosleep(&left, nullptr);
       }},
      {"timerfd, absolute, then read",
       [&](const Due& due) {
         itimerspec at{};
         // The interval stays zero, so the timer fires once per setting and the read blocks until
         // then.
         at.it_value = Timespec(due.monotonicNs);
         timerfd_settime(timer, TFD_TIMER_ABSTIME, &at, nullptr);
         uint64_t expiries;
         (void)!read(timer, &expiries, sizeof expiries);
       }},
      {"epoll_wait with a time-out",
       [&](const Due& due) {
         epoll_event event;
         epoll_wait(epoll, &event, 1, leftMs(due));
       }},
      {"enet_host_service with a time-out (ENet)",
       [&](const Due& due) {
         ENetEvent event;
         if (host) enet_host_service(host, &event, static_cast<enet_uint32>(leftMs(due)));
       }},
      {"clock_nanosleep, timer slack 1 ns", sleepUntil,
       [] { prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0); }},
      {"clock_nanosleep, the CPU kept awake by this process", sleepUntil, holdCpuAwake},
  };
  std::vector<WaitFormCost> costs;
  for (const Form& form : forms) costs.push_back(Measure(form, pauseMs, wakes));

  // Must be cleared before the join, or the spinning thread would never finish.
  keepAwake = false;
  if (awake.joinable()) awake.join();
  if (host) enet_host_destroy(host);
  for (int end : pipeEnds)
    if (end >= 0) close(end);
  close(epoll);
  close(timer);
  pthread_cond_destroy(&cond);
  return costs;
}

}  // namespace transport_bench
