/*
 * Runs a body on a std::thread and tracks it through a State that the Thread object and the
 * running lambda both hold, so a detached thread keeps its State alive. Start returns once the new
 * thread has published its id. Join waits on the finished flag, because std::thread's own join has
 * no time limit, and only then joins.
 */
#include "platform/threads/Thread.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/process/FaultHook.h"
#include "platform/threads/posix/SystemThreads.h"
#include "platform/time/Clock.h"

namespace platform {

namespace {
// Counts from 1, since 0 stands for a thread that has no id yet.
std::atomic<uint32_t> g_nextThreadId{1};
thread_local uint32_t t_threadId = 0;
}  // namespace

uint32_t CurrentThreadId() {
  if (t_threadId == 0) t_threadId = g_nextThreadId++;
  return t_threadId;
}

void SleepMs(uint32_t ms) {
  TheClock().Sleep(ms);
}

struct Thread::State {
  std::thread thread;
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::atomic<uint32_t> id{0};
  std::string name;
};

Thread::~Thread() {
  // Destroying a joinable std::thread would end the program. Join(0) collects a body that has
  // already finished; a running thread, or the calling one, is detached.
  if (state_ && state_->thread.joinable()) {
    if (IsCurrent() || !Join(0)) state_->thread.detach();
  }
}

Thread::Thread(Thread&&) noexcept = default;

Thread& Thread::operator=(Thread&& other) noexcept {
  if (this != &other) {
    // The old thread is let go here for the same reason, before its State is replaced.
    if (state_ && state_->thread.joinable()) state_->thread.detach();
    state_ = std::move(other.state_);
  }
  return *this;
}

bool Thread::Start(std::function<void()> body, std::string name) {
  if (Running()) return false;
  // A finished body leaves its std::thread joinable until someone joins it, so that is done before
  // a new State takes over.
  if (state_ && state_->thread.joinable()) state_->thread.join();
  auto state = std::make_shared<State>();
  state->name = std::move(name);
  try {
    state->thread = std::thread([state, body = std::move(body)] {
      PrepareFaultStack();
      // The system's name too (15 characters at most), for profilers and debuggers.
      if (!state->name.empty())
        pthread_setname_np(pthread_self(), state->name.substr(0, 15).c_str());
      state->id = CurrentThreadId();
      posix::RegisterThread(state->id);
      state->id.notify_all();
      body();
      // Comes before the finished flag, so a Join that sees the flag finds the thread already
      // forgotten.
      posix::UnregisterThread(state->id);
      std::lock_guard<std::mutex> lock(state->mutex);
      state->finished = true;
      state->done.notify_all();
    });
  } catch (const std::system_error&) {
    return false;
  }
  // The id is known once the thread has started.
  state->id.wait(0);
  state_ = std::move(state);
  return true;
}

bool Thread::Join(uint32_t realTimeoutMs) {
  if (!state_ || !state_->thread.joinable()) return true;
  // A thread waiting for its own end would never wake.
  if (IsCurrent()) return false;
  {
    std::unique_lock<std::mutex> lock(state_->mutex);
    if (realTimeoutMs == 0xFFFFFFFFu) {
      state_->done.wait(lock, [&] { return state_->finished; });
    } else if (!state_->done.wait_for(lock, std::chrono::milliseconds(realTimeoutMs),
                                      [&] { return state_->finished; })) {
      return false;
    }
  }
  // The flag is set as the lambda's last work, so this blocks only briefly, even after a timed
  // wait.
  state_->thread.join();
  return true;
}

bool Thread::Running() const {
  if (!state_ || !state_->thread.joinable()) return false;
  std::lock_guard<std::mutex> lock(state_->mutex);
  return !state_->finished;
}

bool Thread::IsCurrent() const {
  return state_ && state_->id == CurrentThreadId();
}

uint32_t Thread::Id() const {
  return state_ ? state_->id.load() : 0;
}

const std::string& Thread::Name() const {
  static const std::string empty;
  return state_ ? state_->name : empty;
}

}  // namespace platform
